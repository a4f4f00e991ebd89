/*
 * Turns a click on a link in a notes control into one of two outcomes. An unanchored link opens in
 * the configured browser program. An anchored link gets a redirect page, which is either opened or
 * offered in a save-as window. The factories fill LinkHostSettings per host. attach builds a hook
 * owned by the control and routes the control's linkActivated signal to linkClicked, which applies
 * the confirmation rule and hands anchored links to writeAndOfferPage.
 */
#include "richtext/LinkHook.h"

#include <QWidget>
#include <filesystem>

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "richtext/ErrorHandler.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "richtext/SaveRedirectPageDialog.h"

namespace vantor::richtext {

namespace {

const QString kSharedPage = QStringLiteral("R:\\Vantorwick.Html");
const QString kTempPage = QStringLiteral("r:\\Vantorwick_Temp.Html");
// The client line written for the viewer hosts, which have no record of their own.
const QString kAnonymousClient = QStringLiteral("Mr. ....");

// The box sits up and to the left of the pointer, clear of the link itself.
const QPoint kConfirmationOffset(80, 85);

}  // namespace

LinkHostSettings LinkHostSettings::mainNotes(QString browserProgram,
                                             std::function<bool()> isDummyRecord,
                                             std::function<QString()> clientName) {
    LinkHostSettings s;
    s.browserProgram = std::move(browserProgram);
    s.confirmation = LinkConfirmation::UnanchoredOnly;
    s.linksDisabled = std::move(isDummyRecord);
    s.pagePath = kSharedPage;
    s.clientName = std::move(clientName);
    s.linkTarget = QStringLiteral("iframe_a");
    s.afterPage = AfterRedirectPage::ShowSaveAsWindow;
    return s;
}

LinkHostSettings LinkHostSettings::amendmentLog(QString browserProgram,
                                                std::function<QString()> clientName) {
    LinkHostSettings s;
    s.browserProgram = std::move(browserProgram);
    s.confirmation = LinkConfirmation::None;
    s.pagePath = kTempPage;
    s.clientName = std::move(clientName);
    s.linkTarget = QStringLiteral("_blank");
    s.afterPage = AfterRedirectPage::StartBrowser;
    return s;
}

LinkHostSettings LinkHostSettings::editor(QString browserProgram) {
    LinkHostSettings s;
    s.browserProgram = std::move(browserProgram);
    s.confirmation = LinkConfirmation::UnanchoredOnly;
    s.pagePath = kSharedPage;
    s.pageForm = PageForm::Short;
    s.linkTarget = QStringLiteral("iframe_a");
    s.afterPage = AfterRedirectPage::ShowSaveAsWindow;
    return s;
}

LinkHostSettings LinkHostSettings::viewer(QString browserProgram,
                                          std::function<void()> closeFindDialog) {
    LinkHostSettings s;
    s.browserProgram = std::move(browserProgram);
    s.confirmation = LinkConfirmation::EveryLink;
    s.closeFindDialog = std::move(closeFindDialog);
    s.pagePath = kSharedPage;
    s.clientName = [] { return kAnonymousClient; };
    s.linkTarget = QStringLiteral("_blank");
    s.afterPage = AfterRedirectPage::StartBrowser;
    return s;
}

LinkHostSettings LinkHostSettings::readAloud(QString browserProgram,
                                             std::function<void()> closeFindDialog) {
    // Everything but the page path is the viewer's.
    LinkHostSettings s = viewer(std::move(browserProgram), std::move(closeFindDialog));
    s.pagePath = kTempPage;
    return s;
}

// Parented to the control, so the hook is deleted with it. Without a host window, the control's
// own top-level window is used.
RichEditLinkHook::RichEditLinkHook(QWidget* hostWindow, NotesEdit* control,
                                   LinkHostSettings settings)
    : QObject(control),
      hostWindow_(hostWindow ? hostWindow : control->window()),
      settings_(std::move(settings)) {}

RichEditLinkHook* RichEditLinkHook::attach(QWidget* hostWindow, NotesEdit* control,
                                           LinkHostSettings settings) {
    // The current folder is taken here, at attach time, so later changes of the current folder do
    // not move the page.
    if (settings.workingFolder.empty()) {
        settings.workingFolder = std::filesystem::current_path();
    }
    auto* hook = new RichEditLinkHook(hostWindow, control, std::move(settings));
    control->setTextLimit(NotesEdit::kMaxTextLimit);
    control->setLinkReporting(true);
    connect(control, &NotesEdit::linkActivated, hook,
            reportingErrors(hook, &RichEditLinkHook::linkClicked));
    return hook;
}

void RichEditLinkHook::linkClicked(const QString& linkText, const QPoint& globalPos) {
    // A host without this function never disables links. With it, a true result makes the click do
    // nothing, with no box shown.
    if (settings_.linksDisabled && settings_.linksDisabled()) {
        return;
    }
    const LinkParts parts = splitLink(linkText);

    const auto confirmed = [&] {
        const Message box{QStringLiteral("Do You Really Want To Open This Link !!!!"),
                          {},
                          Buttons::YesNo,
                          Icon::None,
                          globalPos - kConfirmationOffset};
        return prompts().ask(box) == Answer::Yes;
    };

    // Only unanchored links open directly in the browser. Every case that reaches the end writes
    // the redirect page for an anchored link. Under EveryLink the find dialog is closed after Yes
    // for both kinds.
    switch (settings_.confirmation) {
        case LinkConfirmation::UnanchoredOnly:
            if (!parts.anchored) {
                if (confirmed()) {
                    openInBrowser(linkText);
                }
                // A No answer ends the click with nothing opened.
                return;
            }
            break;
        case LinkConfirmation::EveryLink:
            if (!confirmed()) {
                return;
            }
            if (settings_.closeFindDialog) {
                settings_.closeFindDialog();
            }
            if (!parts.anchored) {
                openInBrowser(linkText);
                return;
            }
            break;
        case LinkConfirmation::None:
            if (!parts.anchored) {
                openInBrowser(linkText);
                return;
            }
            break;
    }
    writeAndOfferPage(parts, globalPos);
}

void RichEditLinkHook::writeAndOfferPage(const LinkParts& parts, const QPoint& globalPos) {
    const RedirectPageOptions options{
        settings_.pageForm,
        settings_.clientName ? settings_.clientName() : QString(),
        settings_.linkTarget,
    };
    const bool written = runReportingErrors([&] {
        writeRedirectPage(
            platform::resolveSystemPath(settings_.pagePath.toStdString(), settings_.workingFolder),
            redirectPageLines(parts, options));
    });
    // When writing failed, the click ends here with no browser and no save-as window.
    if (!written) {
        return;
    }

    if (settings_.afterPage == AfterRedirectPage::StartBrowser) {
        openInBrowser(settings_.pagePath);
        return;
    }
    // The save-as window is made on first use and kept. Being a QPointer, it is made again if the
    // window was destroyed meanwhile.
    if (!saveAsWindow_) {
        saveAsWindow_ = new SaveRedirectPageDialog(settings_.browserProgram,
                                                   settings_.workingFolder, hostWindow_);
    }
    saveAsWindow_->popUp(globalPos);
}

// The launcher maps drive R: and file: addresses written with a drive itself,
// so links and pages go to it as the system writes them.
void RichEditLinkHook::openInBrowser(const QString& linkOrPath) const {
    platform::launcher().openWith(settings_.browserProgram.toStdString(), linkOrPath.toStdString());
}

}  // namespace vantor::richtext
