// The notes panel of the main window: its pop-up menu, find, font, clear and
// the colour re-formatting, and loading a record's notes file.

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "app/shell/MainWindow.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "richtext/Rtf.h"
#include "richtext/SpellingSupport.h"

namespace vantor::app {

using richtext::Answer;
using richtext::Buttons;
using richtext::Icon;
using richtext::Message;
using richtext::prompts;

// Called by the notes panel with its menu and a point in the panel's viewport. Clearing first
// means the entries below, plus any spelling entries, are all the menu holds.
void MainWindow::buildNotesMenu(QMenu& menu, const QPoint& viewportPoint) {
    // The panel keeps its own menu, with the spelling entries on top of it
    // when the pointer is on a marked word.
    auto* notes = filecasenotes_with_spelling;
    menu.clear();
    menu.setObjectName(QStringLiteral("copy_paste_font_menu1"));
    // Each entry's triggered signal is connected with the window as context, so the connection
    // ends when the window is destroyed. The action is returned so that addCommand can name it.
    const auto add = [&menu, this](const QString& caption, auto handler) {
        QAction* entry = menu.addAction(caption);
        connect(entry, &QAction::triggered, this, handler);
        return entry;
    };
    add(QStringLiteral("Find"), [this] { findInNotes(); });
    menu.addSeparator();
    QMenu* removeFormat = menu.addMenu(QStringLiteral("Remove Format"));
    // One submenu entry per colour in kRemoveFormatColours; each colour is converted once and
    // captured by value.
    for (const richtext::FormatColour& colour : richtext::kRemoveFormatColours) {
        const QColor rgb = QColor::fromRgb(colour.rgb);
        QAction* entry = removeFormat->addAction(QLatin1String(colour.caption));
        connect(entry, &QAction::triggered, this, [this, rgb] { recolourNotes(rgb); });
    }
    menu.addSeparator();
    // The edit commands go straight to the panel through the captured pointer.
    add(QStringLiteral("Cut"), [notes] { notes->cut(); });
    add(QStringLiteral("Copy"), [notes] { notes->copy(); });
    add(QStringLiteral("Paste"), [notes] { notes->paste(); });
    add(QStringLiteral("Undo"), [notes] { notes->undo(); });
    add(QStringLiteral("Select All"), [notes] { notes->selectAll(); });
    menu.addSeparator();
    add(QStringLiteral("Clear - Casenotes/Summary"), [this] { clearNotes(); });
    menu.addSeparator();
    add(QStringLiteral("Font"), [this] { chooseNotesFont(); });
    menu.addSeparator();
    // Only these three entries get object names, so they can be found by name later; the rest stay
    // unnamed.
    const auto addCommand = [&add](const char* name, const QString& caption, auto handler) {
        QAction* entry = add(caption, handler);
        entry->setObjectName(QLatin1String(name));
    };
    addCommand("Print_Records_Summary1", QStringLiteral("Print - Record's Summary"),
               [this] { printRecordSummary(); });
    menu.addSeparator();
    addCommand("Insert_Link1", QStringLiteral("Insert Link"), [this] { insertFileLink(); });
    menu.addSeparator();
    addCommand("Read_Selection1", QStringLiteral("Read Selection"), [this] { speakSelection(); });

    if (auto* spelling = richtext::SpellingSupport::of(notes)) {
        // The viewport point becomes a document position, so the spelling entries refer to the
        // word under the pointer. No spelling support means no spelling entries.
        spelling->addSpellingActions(menu, notes->cursorForPosition(viewportPoint).position());
    }
}

void MainWindow::findInNotes() {
    // Any open find dialog is closed first, so only one is open at a time. The new one is placed
    // 160 pixels left of and 70 pixels above the pointer.
    closeFindDialog();
    richtext::FindDialogRequest request;
    request.owner = this;
    request.topLeft = QCursor::pos() - QPoint(160, 70);
    request.onFindNext = [this](const richtext::FindRequest& find) {
        findNext(find.text, find.matchCase, find.wholeWord);
    };
    find_ = prompts().showFind(std::move(request));
}

void MainWindow::findNext(const QString& text, bool matchCase, bool wholeWord) {
    // findForward returns false once no further match exists; the callback runs only if one has
    // been assigned.
    if (!filecasenotes_with_spelling->findForward(text, matchCase, wholeWord) &&
        showNoFurtherSearchResults) {
        showNoFurtherSearchResults();
    }
}

void MainWindow::chooseNotesFont() {
    auto* notes = filecasenotes_with_spelling;
    // The dialog opens on the current font. If it is cancelled, nothing is applied, but focus
    // still returns to the panel.
    const std::optional<QFont> chosen =
        prompts().chooseFont(notes->currentAttributes().font(), this);
    if (chosen) {
        QTextCharFormat format;
        format.setFont(*chosen);
        notes->applyToCurrentAttributes(format);
    }
    notes->setFocus();
}

void MainWindow::clearNotes() {
    // Only Yes clears the notes; Cancel or closing the prompt leaves them untouched.
    if (prompts().ask(
            Message{QStringLiteral("Do You Really Want To Clear The Casenotes/Summary !!!!"),
                    {},
                    Buttons::YesCancel,
                    Icon::None,
                    {}}) != Answer::Yes) {
        return;
    }
    auto* notes = filecasenotes_with_spelling;
    notes->clear();
    // After the clear, the typing attributes are reset to the notes defaults, so new text does not
    // take the format of the text that was removed.
    notes->setTypingAttributes(richtext::NotesEdit::notesTypingAttributes());
    notes->setFocus();
}

void MainWindow::recolourNotes(QColor colour) {
    filecasenotes_with_spelling->removeFormat(colour);
    filecasenotes_with_spelling->setFocus();
}

void MainWindow::loadNotes(const QString& notesFile) {
    // localPath gives a filesystem path, which goes through a std::string to reach the QString the
    // panel takes.
    filecasenotes_with_spelling->loadNotesFile(
        QString::fromStdString(localPath(notesFile).string()));
}

}  // namespace vantor::app
