#pragma once
// RichEditLinkHook: what a click on a link does, the same handler for every
// window that shows notes, configured per host.
//
//  - A link without '#' opens in the browser program, after a Yes in the
//    confirmation box where the host asks.
//  - A link with '#' (a page anchor on a PDF link) cannot be opened as it
//    stands, so a redirect page is written (see RedirectPage.h) and either
//    offered in the save-as window SaveRedirectPageDialog or opened at once.
//
// The host's differences, one factory each:
//   mainNotes     confirm unanchored only; skipped for a "Dummy" record;
//                 R:\Vantorwick.Html; client line; "iframe_a"; save-as window
//   amendmentLog  no box; r:\Vantorwick_Temp.Html; client line; "_blank"; browser
//   editor        confirm unanchored only; R:\Vantorwick.Html; short page;
//                 "iframe_a"; save-as window
//   viewer        confirm every link, No stops; R:\Vantorwick.Html;
//                 "Mr. ...."; "_blank"; browser
//   readAloud     as the viewer, but r:\Vantorwick_Temp.Html

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <filesystem>
#include <functional>

#include "richtext/RedirectPage.h"
#include "richtext/SaveRedirectPageDialog.h"

class QWidget;

namespace vantor::richtext {

class NotesEdit;

enum class LinkConfirmation {
    None,            // open at once
    UnanchoredOnly,  // ask before opening a link without '#'; anchored ones go to the page
    EveryLink,       // ask first for every link; No stops
};

enum class AfterRedirectPage { ShowSaveAsWindow, StartBrowser };

struct LinkHostSettings {
    QString browserProgram = "explorer.exe";  // line 1 of the file Browser
    LinkConfirmation confirmation = LinkConfirmation::None;
    std::function<bool()> linksDisabled;    // true: the click does nothing
    std::function<void()> closeFindDialog;  // on Yes in an every-link box
    QString pagePath;                       // as the system writes it: "R:\Vantorwick.Html"
    PageForm pageForm = PageForm::Full;
    std::function<QString()> clientName;  // the full page's client line
    QString linkTarget;                   // "iframe_a" or "_blank"
    AfterRedirectPage afterPage = AfterRedirectPage::StartBrowser;
    // The folder the program works on: the page's drive R: is $VANTORWICK_R,
    // else this folder. Left empty, attach() takes the current folder, which
    // is where every program works while it builds its windows.
    std::filesystem::path workingFolder;

    // `isDummyRecord`: the record's file type reads "Dummy".
    static LinkHostSettings mainNotes(QString browserProgram, std::function<bool()> isDummyRecord,
                                      std::function<QString()> clientName);
    static LinkHostSettings amendmentLog(QString browserProgram,
                                         std::function<QString()> clientName);
    static LinkHostSettings editor(QString browserProgram);
    static LinkHostSettings viewer(QString browserProgram, std::function<void()> closeFindDialog);
    static LinkHostSettings readAloud(QString browserProgram,
                                      std::function<void()> closeFindDialog);
};

class RichEditLinkHook : public QObject {
    Q_OBJECT
public:
    // Called once while the host window is created: switches link reporting
    // on, gives the control the largest text limit and acts on its link
    // clicks from then on. The hook belongs to the control.
    static RichEditLinkHook* attach(QWidget* hostWindow, NotesEdit* control,
                                    LinkHostSettings settings);

    // One click on a link, released at the screen position `globalPos`.
    // A redirect page that cannot be written is reported and ends the click.
    void linkClicked(const QString& linkText, const QPoint& globalPos);

    const LinkHostSettings& settings() const { return settings_; }
    // The host's save-as window, made on first use; null for hosts without one.
    SaveRedirectPageDialog* saveAsWindow() const { return saveAsWindow_; }

private:
    RichEditLinkHook(QWidget* hostWindow, NotesEdit* control, LinkHostSettings settings);

    void openInBrowser(const QString& linkOrPath) const;
    void writeAndOfferPage(const LinkParts& parts, const QPoint& globalPos);

    QPointer<QWidget> hostWindow_;
    LinkHostSettings settings_;
    QPointer<SaveRedirectPageDialog> saveAsWindow_;
};

}  // namespace vantor::richtext
