// The main window's pop-up menus and function keys: one table of entries
// (menu, object name, caption, key, command) and the loop that builds them,
// then which control opens which menu.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "richtext/ErrorHandler.h"
#include "richtext/NotesEdit.h"

namespace vantor::app {

using richtext::reportingErrors;

// One entry of a pop-up menu, or a function key of the window when `menu` is
// null (commands of a main menu that is never shown).
struct MainWindow::MenuEntry {
    // A pointer to a member of MainWindow, not a menu, so the static table can name each menu
    // before any window exists; buildMenus reads it through `this`.
    QMenu* MainWindow::*menu;
    const char* name;  // null: a separator
    const char* caption;
    // A plain function pointer, so each entry's lambda must capture nothing; the window it acts on
    // comes in as the argument.
    void (*run)(MainWindow&);
    // Only the editor entries set this; with a key, it is used only when `menu` is null.
    bool checkable = false;
    QKeyCombination key = {};
};

// Entries are built once, on the first call, into a function-local static array; the span stays
// valid because the array has static storage. Each menu receives its entries in table order, so an
// entry's place in its menu is its rank among the rows for that menu.
std::span<const MainWindow::MenuEntry> MainWindow::menuEntries() {
    using W = MainWindow;
    // Function-key rows have empty captions because they are never shown in any menu; only their
    // key and command matter.
    static const MenuEntry entries[] = {
        {&W::Form2_About_exit_PopupMenu1, "Minimize1", "Minimize", [](W& w) { w.minimise(); }},
        {&W::Form2_About_exit_PopupMenu1, nullptr, nullptr, nullptr},
        {&W::Form2_About_exit_PopupMenu1, "Exit1", "Exit", [](W& w) { w.exitProgram(); }},

        // The record boxes' menus act on the box they were opened on.
        {&W::Client_lookup_popupmenu1, "Client_lookup_popupmenu1_Cut", "Cut",
         [](W& w) { w.onMenuBox(&QLineEdit::cut); }},
        {&W::Client_lookup_popupmenu1, "Client_lookup_popupmenu1_Copy", "Copy",
         [](W& w) { w.onMenuBox(&QLineEdit::copy); }},
        {&W::Client_lookup_popupmenu1, "Client_lookup_popupmenu1_Paste", "Paste",
         [](W& w) { w.onMenuBox(&QLineEdit::paste); }},
        {&W::Client_lookup_popupmenu1, "View_All_Clients1", "View All Client's",
         [](W& w) { w.viewAllClientsFromMenu(); }},

        {&W::Copy_And_Paste_Only, "Copy_And_Paste_Only_Cut", "Cut",
         [](W& w) { w.onMenuBox(&QLineEdit::cut); }},
        {&W::Copy_And_Paste_Only, "Copy_And_Paste_Only_Copy", "Copy",
         [](W& w) { w.onMenuBox(&QLineEdit::copy); }},
        {&W::Copy_And_Paste_Only, "Copy_And_Paste_Only_Paste", "Paste",
         [](W& w) { w.onMenuBox(&QLineEdit::paste); }},
        {&W::Copy_And_Paste_Only, "Open_File_Location_Box1", "Open File Location !!!!",
         [](W& w) { w.OpenFileLocationFromBox(); }},
        {&W::Copy_And_Paste_Only, "Copy_In_Document_Link_Box1", "Copy In Document Link",
         [](W& w) { w.copyInDocumentLink(); }},

        {&W::Add_Reminder_Popup1, "AddModifyReminders1", "Add/Modify Reminders ",
         [](W& w) { w.addOrModifyReminder(); }},
        {&W::Add_Reminder_Popup1, "PrintThePhysicalDocument1", "Print - The physical Document",
         [](W& w) { w.printDocument(); }},
        {&W::Add_Reminder_Popup1, "CreateAPrintingList1",
         "Create A Printing List - For The Physical Documents", [](W& w) { w.addToPrintList(); }},
        {&W::Add_Reminder_Popup1, "CreateAHTMLFile1",
         "Create A HTML File - Using The Selected Records", [](W& w) { w.createHtmlFile(); }},
        {&W::Add_Reminder_Popup1, "CreateAMainMenu1",
         "Create A Main Menu For All Of The Created HTML Files !!!!",
         [](W& w) { w.createMainMenu(); }},
        {&W::Add_Reminder_Popup1, "Open_File_Location1", "Open File Location !!!!",
         [](W& w) { w.OpenFileLocationFromList(); }},
        {&W::Add_Reminder_Popup1, "Copy_In_Document_Link1", "Copy In Document Link",
         [](W& w) { w.copyInDocumentLink(); }},

        {&W::Re_Schedule_Popup1, "Re_Schedule1", "Re-schedule",
         [](W& w) { w.rescheduleFromList(); }},

        // In the order of kEditorPrograms.
        {&W::Edit_Using_Text_Editor_PopupMenu1, "VantorEdit1", "VantorEdit",
         [](W& w) { w.chooseEditor(0); }, true},
        {&W::Edit_Using_Text_Editor_PopupMenu1, "WordPad1", "WordPad",
         [](W& w) { w.chooseEditor(1); }, true},
        {&W::Edit_Using_Text_Editor_PopupMenu1, "MSWord1", "MS Word",
         [](W& w) { w.chooseEditor(2); }, true},

        {nullptr, "About1", "", [](W& w) { w.showAboutBox(); }, false, Qt::Key_F1},
        {nullptr, "ClientDetails1", "", [](W& w) { w.showClientDetailsWindow(); }, false,
         Qt::Key_F3},
        {nullptr, "Admin1", "", [](W& w) { w.showAdminWindow(); }, false, Qt::Key_F5},
        {nullptr, "AttachFile1", "", [](W& w) { w.attachFileFromKey(); }, false, Qt::Key_F9},
        {nullptr, "VersionChecker1", "", [](W& w) { w.startVersionChecker(); }, false,
         Qt::CTRL | Qt::SHIFT | Qt::Key_F1},
    };
    return entries;
}

// The order of steps matters: the menus must exist before the entry loop dereferences
// `this->*entry.menu`, and the wiring at the end hands out those menu pointers.
void MainWindow::buildMenus() {
    // Open_Closed_all_PopupMenu1 has no rows in menuEntries(); it is created here and filled from
    // viewTable() further down.
    const std::array<std::pair<QMenu * MainWindow::*, const char*>, 7> menus{{
        {&MainWindow::Form2_About_exit_PopupMenu1, "Form2_About_exit_PopupMenu1"},
        {&MainWindow::Client_lookup_popupmenu1, "Client_lookup_popupmenu1"},
        {&MainWindow::Copy_And_Paste_Only, "Copy_And_Paste_Only"},
        {&MainWindow::Open_Closed_all_PopupMenu1, "Open_Closed_all_PopupMenu1"},
        {&MainWindow::Add_Reminder_Popup1, "Add_Reminder_Popup1"},
        {&MainWindow::Re_Schedule_Popup1, "Re_Schedule_Popup1"},
        {&MainWindow::Edit_Using_Text_Editor_PopupMenu1, "Edit_Using_Text_Editor_PopupMenu1"},
    }};
    for (const auto& [menu, name] : menus) {
        // Parented to the window, so each menu is deleted along with it.
        this->*menu = new QMenu(this);
        (this->*menu)->setObjectName(QLatin1String(name));
    }

    for (const MenuEntry& entry : menuEntries()) {
        // The name is checked before the menu, so a separator row adds a separator to the menu it
        // names.
        if (entry.name == nullptr) {
            (this->*entry.menu)->addSeparator();
            continue;
        }
        // The action's parent is the window, not the menu, whether it ends up in a menu or becomes
        // a function key.
        auto* action = new QAction(QLatin1String(entry.caption), this);
        action->setObjectName(QLatin1String(entry.name));
        action->setCheckable(entry.checkable);
        if (entry.menu != nullptr) {
            (this->*entry.menu)->addAction(action);
        } else {
            // WindowShortcut makes the key work while any widget of this window has focus, even
            // though the action is in no visible menu.
            action->setShortcut(QKeySequence(entry.key));
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
        // The function pointer is captured by value, so the connection does not depend on the
        // table row; reportingErrors wraps the call.
        connect(action, &QAction::triggered, this,
                reportingErrors([this, run = entry.run] { run(*this); }));
    }
    // Slot i of editorEntries_ gets the editor menu's i-th action, so only the table's order ties
    // an editor index to its entry; that menu holds the three editor rows and nothing else.
    const QList<QAction*> editors = Edit_Using_Text_Editor_PopupMenu1->actions();
    for (std::size_t i = 0; i < editorEntries_.size(); ++i) {
        editorEntries_[i] = editors.at(static_cast<qsizetype>(i));
    }

    // The view menu on the list header; its positions are the view numbers.
    for (const ViewInfo& view : viewTable()) {
        // Separator rows take no slot in viewEntries_.
        if (view.kind == ViewKind::Separator) {
            Open_Closed_all_PopupMenu1->addSeparator();
            continue;
        }
        auto* entry = new QAction(viewCaption(view.position, {}), this);
        entry->setObjectName(QLatin1String(view.entryName));
        entry->setCheckable(true);
        Open_Closed_all_PopupMenu1->addAction(entry);
        // viewEntries_ is indexed by the view's number, not by its row in viewTable(), so
        // separator rows leave no gaps.
        viewEntries_[static_cast<std::size_t>(view.position)] = entry;
        // Copied into a local so the lambda can capture a plain int by value.
        const int position = view.position;
        connect(entry, &QAction::triggered, this, reportingErrors([this, position] {
                    // A checkable entry toggles itself; the view command sets the checks.
                    checkViewEntry(state_.currentView());
                    runView(position);
                }));
    }
    // This runs last because it attaches the menus created above to their controls.
    wirePopupMenus();
}

// Acts on the line edit whose menu was opened last; before any box menu has been opened the target
// is null and nothing happens. Entries pass QLineEdit member functions such as &QLineEdit::cut,
// which convert to this std::function.
void MainWindow::onMenuBox(const std::function<void(QLineEdit*)>& command) {
    if (boxMenuTarget_ != nullptr) {
        command(boxMenuTarget_);
    }
}

void MainWindow::opensMenu(QWidget* control, QMenu* menu, QWidget* placedOn) {
    // With CustomContextMenu, a right-click emits customContextMenuRequested with the point in the
    // control's own coordinates; `placedOn` turns that point into screen coordinates.
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this,
            [control, menu, placedOn, this](const QPoint& at) {
                // Only line edits become the target; opening the label or editor menus leaves the
                // previous target in place.
                if (auto* box = qobject_cast<QLineEdit*>(control)) {
                    boxMenuTarget_ = box;
                }
                // exec blocks until the menu closes, and a chosen entry fires while the menu is
                // still open, so onMenuBox sees the box set just above.
                menu->exec(placedOn->mapToGlobal(at));
            });
}

void MainWindow::wirePopupMenus() {
    // The name and reference boxes share one menu; the cut, copy and paste entries act on
    // whichever box opened it.
    for (QLineEdit* box : {Clients_Name_Edit1, Clients_Ref_Edit1}) {
        opensMenu(box, Client_lookup_popupmenu1, box);
    }
    for (QLineEdit* box : {filetitleedit1, filenameedit1, Filepathedit1}) {
        opensMenu(box, Copy_And_Paste_Only, box);
    }
    opensMenu(Label3, Open_Closed_all_PopupMenu1, Label3);
    opensMenu(EditWord1, Edit_Using_Text_Editor_PopupMenu1, EditWord1);

    // The notes panel builds its menu through this callback each time instead of using opensMenu.
    filecasenotes_with_spelling->addMenuExtender(
        [this](QMenu& menu, const QPoint& at) { buildNotesMenu(menu, at); });
}

}  // namespace vantor::app
