#pragma once
// The small context menus of the dialogs' rich edits: optional leading
// entries, then Cut, Copy and Paste, with the spelling entries on top when the
// click is on a marked word.

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace vantor::richtext {
class NotesEdit;
}

namespace vantor::app {

using MenuEntry = std::pair<QString, std::function<void()>>;

void useCutCopyPasteMenu(richtext::NotesEdit& edit, const QString& cutCaption,
                         const QString& copyCaption, const QString& pasteCaption,
                         std::vector<MenuEntry> leading = {});

}  // namespace vantor::app
