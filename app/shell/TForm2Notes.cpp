// The notes panel of the main window: its pop-up menu, find, font, clear and
// the colour re-formatting, and loading a record's notes file.

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "app/shell/TForm2.h"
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

// Rebuilds the notes panel's pop-up menu each time it is asked for: the find entry, a Remove
// Format submenu with one entry per colour, the editing commands, clear, font, print, link and
// read-selection entries, and finally any spelling entries for the word under viewportPoint.
void TForm2::buildNotesMenu(QMenu& menu, const QPoint& viewportPoint) {
    // The panel keeps its own menu, with the spelling entries on top of it
    // when the pointer is on a marked word.
    auto* notes = filecasenotes_with_spelling;
    // The same menu object is filled on every call; clearing it first stops a second opening from
    // listing every entry twice.
    menu.clear();
    menu.setObjectName(QStringLiteral("copy_paste_font_menu1"));
    // Each entry is connected with the form as context object, so Qt drops the connection once the
    // form is destroyed.
    const auto add = [&menu, this](const QString& caption, auto handler) {
        QAction* entry = menu.addAction(caption);
        connect(entry, &QAction::triggered, this, handler);
        return entry;
    };
    add(QStringLiteral("Find"), [this] { FindClick(); });
    menu.addSeparator();
    QMenu* removeFormat = menu.addMenu(QStringLiteral("Remove Format"));
    for (const richtext::FormatColour& colour : richtext::kRemoveFormatColours) {
        const QColor rgb = QColor::fromRgb(colour.rgb);
        QAction* entry = removeFormat->addAction(QLatin1String(colour.caption));
        // rgb is captured by value, so each entry removes its own colour and not whichever colour
        // the loop reached last.
        connect(entry, &QAction::triggered, this, [this, rgb] { removeFormatClick(rgb); });
    }
    menu.addSeparator();
    add(QStringLiteral("Cut"), [notes] { notes->cut(); });
    add(QStringLiteral("Copy"), [notes] { notes->copy(); });
    add(QStringLiteral("Paste"), [notes] { notes->paste(); });
    add(QStringLiteral("Undo"), [notes] { notes->undo(); });
    add(QStringLiteral("Select All"), [notes] { notes->selectAll(); });
    menu.addSeparator();
    add(QStringLiteral("Clear - Casenotes/Summary"), [this] { ClearCasenotesClick(); });
    menu.addSeparator();
    add(QStringLiteral("Font"), [this] { FontClick(); });
    menu.addSeparator();
    add(QStringLiteral("Print - Record's Summary"), [this] { PrintRecordSummaryClick(); });
    menu.addSeparator();
    add(QStringLiteral("Insert Link"), [this] { InsertLinkClick(); });
    menu.addSeparator();
    add(QStringLiteral("Read Selection"), [this] { ReadSelectionClick(); });

    // Spelling entries are added only when SpellingSupport::of returns a helper. They get the text
    // position under viewportPoint, which must therefore be in the edit's viewport coordinates.
    if (auto* spelling = richtext::SpellingSupport::of(notes)) {
        spelling->addSpellingActions(menu, notes->cursorForPosition(viewportPoint).position());
    }
}

void TForm2::FindClick() {
    // A find dialog that is already open is closed before the new one is requested; the new one is
    // kept in find_.
    closeFindDialog();
    richtext::FindDialogRequest request;
    request.owner = this;
    // QCursor::pos() is in global screen coordinates, so the dialog's corner lands 160 pixels left
    // of and 70 pixels above the pointer.
    request.topLeft = QCursor::pos() - QPoint(160, 70);
    request.onFindNext = [this](const richtext::FindRequest& find) {
        findNext(find.text, find.matchCase, find.wholeWord);
    };
    find_ = prompts().showFind(std::move(request));
}

void TForm2::findNext(const QString& text, bool matchCase, bool wholeWord) {
    // The no-further-results callback runs only when the forward search found nothing and the
    // callback has been set.
    if (!filecasenotes_with_spelling->findForward(text, matchCase, wholeWord) &&
        showNoFurtherSearchResults) {
        showNoFurtherSearchResults();
    }
}

void TForm2::FontClick() {
    auto* notes = filecasenotes_with_spelling;
    const std::optional<QFont> chosen =
        prompts().chooseFont(notes->currentAttributes().font(), this);
    if (chosen) {
        QTextCharFormat format;
        format.setFont(*chosen);
        notes->applyToCurrentAttributes(format);
    }
    // The focus goes back to the notes whether or not a font was chosen.
    notes->setFocus();
}

void TForm2::ClearCasenotesClick() {
    // Any answer but Yes, whether Cancel or closing the prompt, leaves the notes untouched.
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
    // The typing attributes are set again after the clear, so new text takes the panel's standard
    // attributes.
    notes->setTypingAttributes(richtext::NotesEdit::notesTypingAttributes());
    notes->setFocus();
}

void TForm2::removeFormatClick(QColor colour) {
    filecasenotes_with_spelling->removeFormat(colour);
    filecasenotes_with_spelling->setFocus();
}

void TForm2::loadNotes(const QString& notesFile) {
    // The file name is mapped through localPath before it is handed to the edit as a QString.
    filecasenotes_with_spelling->loadNotesFile(
        QString::fromStdString(localPath(notesFile).string()));
}

}  // namespace vantor::app
