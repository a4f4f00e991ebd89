/*
 * Replaces a notes edit's context menu with one rebuilt at each opening. The menu holds the
 * caller's leading entries first, then Cut, Copy and Paste wired to the edit, then any spelling
 * actions for the word under the click.
 */
#include "app/common/EditMenus.h"

#include <QAction>
#include <QMenu>

#include "richtext/NotesEdit.h"
#include "richtext/SpellingSupport.h"

namespace vantor::app {

void useCutCopyPasteMenu(richtext::NotesEdit& edit, const QString& cutCaption,
                         const QString& copyCaption, const QString& pasteCaption,
                         std::vector<MenuEntry> leading) {
    // The extender captures by value, so it holds this raw pointer; using it as the connection
    // context drops each connection with the edit.
    richtext::NotesEdit* target = &edit;
    edit.addMenuExtender([=](QMenu& menu, const QPoint& viewportPoint) {
        // Whatever the menu already holds is dropped, so only the entries added below appear.
        menu.clear();
        for (const auto& [caption, run] : leading)
            QObject::connect(menu.addAction(caption), &QAction::triggered, target, run);
        QAction* cut = menu.addAction(cutCaption, QKeySequence::Cut);
        QObject::connect(cut, &QAction::triggered, target, &QTextEdit::cut);
        QAction* copy = menu.addAction(copyCaption, QKeySequence::Copy);
        QObject::connect(copy, &QAction::triggered, target, &QTextEdit::copy);
        QAction* paste = menu.addAction(pasteCaption, QKeySequence::Paste);
        QObject::connect(paste, &QAction::triggered, target, &QTextEdit::paste);
        // Spelling actions get the document position under the click, mapped from viewport
        // coordinates; an edit without spelling support gets none.
        if (auto* spelling = richtext::SpellingSupport::of(target))
            spelling->addSpellingActions(menu, target->cursorForPosition(viewportPoint).position());
    });
}

}  // namespace vantor::app
