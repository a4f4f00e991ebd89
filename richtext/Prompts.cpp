/*
 * Implements the prompt service with real Qt dialogs and lets a replacement stand in for it.
 * prompts() hands out a function-static DesktopPrompts unless setPrompts() has installed another
 * service. ask() builds a QMessageBox owned by askingWindow(), widens it so the caption fits, maps
 * Buttons to standard buttons and maps the pressed button back to Answer. The open and save
 * dialogs share runFileDialog, which turns FileFilter lists into Qt's name-filter string.
 * showFind() creates a modeless FindDialog, which the caller holds through a DesktopFindHandle
 * whose QPointer copes with the owner deleting the dialog first.
 */
#include "richtext/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>

namespace vantor::richtext {

namespace {

// Not owned. Set by setPrompts(); while it is null, prompts() returns the desktop service.
PromptService* replacementService = nullptr;

QMessageBox::Icon toQtIcon(Icon icon) {
    switch (icon) {
        case Icon::None:
            return QMessageBox::NoIcon;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Error:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
    }
    // Reached only if `icon` holds a value outside the enumerators.
    return QMessageBox::NoIcon;
}

// Example: {"Web", "*.htm;*.html"} and {"All Files", "*.*"} become "Web (*.htm *.html);;All Files
// (*)". Semicolons inside one entry become spaces, and ";;" separates the entries.
QString qtFilterList(const std::vector<FileFilter>& filters) {
    QStringList entries;
    for (const FileFilter& filter : filters) {
        QString patterns = filter.patterns;
        patterns.replace(';', ' ');
        // "*.*" means every file on Windows, including names without a dot.
        patterns.replace("*.*", "*");
        entries << QStringLiteral("%1 (%2)").arg(filter.description, patterns);
    }
    return entries.join(";;");
}

// Open mode accepts only an existing file, while save mode accepts any name. Cancelling, or
// accepting with nothing selected, gives nullopt; otherwise the first selected path is returned.
std::optional<QString> runFileDialog(const FileDialogRequest& request,
                                     QFileDialog::AcceptMode mode) {
    QFileDialog dialog(request.parent, request.title, request.startFolder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (!request.filters.empty()) {
        dialog.setNameFilter(qtFilterList(request.filters));
    }
    if (!request.defaultExtension.isEmpty()) {
        // Qt's default suffix is given without the dot, so ".rtf" becomes "rtf".
        QString suffix = request.defaultExtension;
        if (suffix.startsWith('.')) {
            suffix.remove(0, 1);
        }
        dialog.setDefaultSuffix(suffix);
    }
    if (!request.defaultName.isEmpty()) {
        dialog.selectFile(request.defaultName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

// The system's find dialog: a text, "Match whole word only", "Match case",
// "Find Next" and "Cancel". It only searches downward, so there is no
// direction choice.
class FindDialog : public QDialog {
public:
    // Qt::Tool keeps the dialog as a tool window above its owner. With delete-on-close off, Cancel
    // only hides it, so the handle can still report isOpen() as false and delete it later.
    FindDialog(QWidget* owner, std::function<void(const FindRequest&)> onFindNext)
        : QDialog(owner, Qt::Tool), onFindNext_(std::move(onFindNext)) {
        setObjectName("FindDialog");
        setWindowTitle(tr("Find"));
        setAttribute(Qt::WA_DeleteOnClose, false);

        auto* label = new QLabel(tr("Fi&nd what:"), this);
        textEdit_ = new QLineEdit(this);
        textEdit_->setObjectName("findTextEdit");
        label->setBuddy(textEdit_);
        wholeWordBox_ = new QCheckBox(tr("Match &whole word only"), this);
        wholeWordBox_->setObjectName("wholeWordCheckBox");
        matchCaseBox_ = new QCheckBox(tr("Match &case"), this);
        matchCaseBox_->setObjectName("matchCaseCheckBox");
        auto* findNextButton = new QPushButton(tr("&Find Next"), this);
        findNextButton->setObjectName("findNextButton");
        findNextButton->setDefault(true);
        auto* cancelButton = new QPushButton(tr("Cancel"), this);
        cancelButton->setObjectName("cancelButton");

        auto* layout = new QGridLayout(this);
        layout->addWidget(label, 0, 0);
        layout->addWidget(textEdit_, 0, 1);
        layout->addWidget(findNextButton, 0, 2);
        layout->addWidget(wholeWordBox_, 1, 0, 1, 2);
        layout->addWidget(cancelButton, 1, 2);
        layout->addWidget(matchCaseBox_, 2, 0, 1, 2);

        // "Find Next" stays disabled while the text is empty. It is run once here because no
        // textChanged arrives for the initial empty text.
        auto updateButton = [this, findNextButton] {
            findNextButton->setEnabled(!textEdit_->text().isEmpty());
        };
        connect(textEdit_, &QLineEdit::textChanged, this, updateButton);
        updateButton();
        // Each press reports the current text and check boxes and leaves the dialog open for the
        // next press.
        connect(findNextButton, &QPushButton::clicked, this, [this] {
            onFindNext_(FindRequest{textEdit_->text(), matchCaseBox_->isChecked(),
                                    wholeWordBox_->isChecked()});
        });
        connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
    }

    void setText(const QString& text) { textEdit_->setText(text); }

private:
    std::function<void(const FindRequest&)> onFindNext_;
    QLineEdit* textEdit_ = nullptr;
    QCheckBox* wholeWordBox_ = nullptr;
    QCheckBox* matchCaseBox_ = nullptr;
};

// The dialog is a child of its owner, so it may go with the owner first.
class DesktopFindHandle : public FindDialogHandle {
public:
    explicit DesktopFindHandle(FindDialog* dialog) : dialog_(dialog) {}
    // If the owner has already deleted the dialog, the QPointer is null and the delete does
    // nothing.
    ~DesktopFindHandle() override { delete dialog_.data(); }

    void close() override {
        if (dialog_) {
            dialog_->close();
        }
    }
    bool isOpen() const override { return dialog_ && dialog_->isVisible(); }

private:
    QPointer<FindDialog> dialog_;
};

}  // namespace

// Reads the list in description/pattern pairs, so a trailing unpaired entry is dropped. For
// example, "All Files|*.*|Word (*.doc)|*.doc" gives two filters, while "A|*.a|B" gives one.
std::vector<FileFilter> filtersFromPipeList(const QString& pipeList) {
    std::vector<FileFilter> filters;
    const QStringList parts = pipeList.split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        filters.push_back(FileFilter{parts[i], parts[i + 1]});
    }
    return filters;
}

QWidget* askingWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return QApplication::activeWindow();
}

// Returns the caption's width in the bold application font plus a fixed 144 pixels (4 × 28 + 32)
// of room.
int captionFittingWidth(const QString& caption) {
    // Title bars draw the caption in a bold face, with up to three buttons and
    // the window's icon beside it.
    QFont font = QApplication::font();
    font.setBold(true);
    constexpr int kTitleBarRoom = 4 * 28 + 32;
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarRoom;
}

Answer DesktopPrompts::ask(const Message& message) {
    // The box belongs to the window that asks: it opens above that window,
    // a stay-on-top one included, and gives the focus back to it.
    QWidget* owner = askingWindow();
    QMessageBox box(
        toQtIcon(message.icon),
        message.caption.isEmpty() ? QApplication::applicationDisplayName() : message.caption,
        message.text, QMessageBox::NoButton, owner);
    // An owner that stays on top would otherwise cover its own box.
    if (owner != nullptr && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    // The guard runs on every return from ask(). It reactivates the owner and restores the focus
    // widget from before the box, skipping either one if it has been deleted meanwhile.
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();
    const auto giveFocusBack = qScopeGuard([owner = QPointer<QWidget>(owner), focusBefore] {
        if (owner) {
            owner->activateWindow();
        }
        if (focusBefore) {
            focusBefore->setFocus();
        }
    });
    // A box sizes itself to its text; a long caption (the program's name)
    // would be cut by the title bar. Its layout takes no minimum width, but
    // a spacer across its grid widens it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer sits in a new bottom row spanning every column. It has zero height and a
        // Fixed vertical policy, so it only sets a minimum width.
        grid->addItem(new QSpacerItem(captionFittingWidth(box.windowTitle()), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // The first button is the default one, as on the system's boxes; Escape
    // means the most cautious answer.
    switch (message.buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            break;
        case Buttons::YesCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
    }
    // While a window of the program stays on top, a box would open behind it.
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
            break;
        }
    }
    if (message.topLeft) {
        // An explicit move keeps QDialog from centring the box when shown.
        box.move(*message.topLeft);
    }
    // Closing the box reports its escape button, so an Ok box answers Ok, a YesNo box answers No,
    // and the others answer Cancel. Any unexpected result also becomes Cancel.
    switch (box.exec()) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

std::optional<QString> DesktopPrompts::openFileName(const FileDialogRequest& request) {
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<QString> DesktopPrompts::saveFileName(const FileDialogRequest& request) {
    return runFileDialog(request, QFileDialog::AcceptSave);
}

// The request's filters, default name and extension are ignored here.
std::optional<QString> DesktopPrompts::existingFolder(const FileDialogRequest& request) {
    // Qt's own dialog, not the desktop's: it needs no helper program.
    QFileDialog dialog(request.parent, request.title, request.startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::optional<QFont> DesktopPrompts::chooseFont(const QFont& initial, QWidget* parent) {
    bool accepted = false;
    // getFont() returns a font even when cancelled, so only `accepted` decides the result.
    const QFont font = QFontDialog::getFont(&accepted, initial, parent);
    if (!accepted) {
        return std::nullopt;
    }
    return font;
}

bool DesktopPrompts::setUpPrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The handle is made before the dialog is shown. The text is set before show(), and because
// setText fires textChanged, "Find Next" is already enabled for non-empty text.
std::unique_ptr<FindDialogHandle> DesktopPrompts::showFind(FindDialogRequest request) {
    auto* dialog = new FindDialog(request.owner, std::move(request.onFindNext));
    auto handle = std::make_unique<DesktopFindHandle>(dialog);
    dialog->setText(request.initialText);
    if (request.topLeft) {
        dialog->move(*request.topLeft);
    }
    // show(), raise() and activateWindow() together put the modeless dialog in front with the
    // focus.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return handle;
}

// The desktop service is constructed on the first call. A replacement, when one is set, takes
// precedence on every call.
PromptService& prompts() {
    static DesktopPrompts desktop;
    return replacementService ? *replacementService : desktop;
}

void setPrompts(PromptService* replacement) {
    // Passing nullptr here switches prompts() back to the desktop service.
    replacementService = replacement;
}

}  // namespace vantor::richtext
