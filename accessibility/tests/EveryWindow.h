#pragma once
// Every window of every program, built on one test drive: the main program's
// windows, those it creates at start and those it opens on demand, the
// case-notes editor with its small windows, the viewer and the read-aloud
// window. Each is shown on its own by the tests that walk them.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <memory>
#include <vector>

#include "TestDrive.h"
#include "app/shell/AppWindows.h"
#include "app/shell/CapsLock.h"
#include "app/side/KeywordSearchWindow.h"
#include "app/side/SideWindows.h"
#include "editor/CaseNotesEditor.h"
#include "readaloud/ReadAloudWindow.h"
#include "richtext/SaveRedirectPageDialog.h"
#include "store/AccessCodeFile.h"
#include "store/CaseRegister.h"
#include "store/WorkingFiles.h"
#include "viewer/NotesViewer.h"

namespace vantor::access {

class CapsLockOff : public app::CapsLockReader {
public:
    app::CapsLockState read() override { return {}; }
};

class EveryWindow {
public:
    EveryWindow() {
        // Boxes a window raises when shown (nothing to show yet) are not what
        // these tests look at.
        drive.prompts.onUnscripted([](const QString&) {});
        const std::filesystem::path folder = drive.folder();
        std::ofstream(folder / "VantorwickApp", std::ios::binary);
        std::ofstream(folder / "vantorwick.dll", std::ios::binary)
            << store::encodeRecord(
                   store::AccessCodeRecord{store::transformAccessCode("Key42"), "Smith Estate"});
        const store::CaseRegister reg(folder);
        reg.createEmpty();
        store::CaseRecord record;
        record.client_name = "Smith";
        record.client_ref = "R1";
        record.status = "OPEN";
        record.title = "Letter";
        record.file_name = "Letter.doc";
        record.file_path = "R:\\Case\\";
        record.file_type = "Document";
        record.case_notes = "Yes";
        record.created_by = "anne";
        reg.append(record);
        std::filesystem::create_directories(folder / "Case");
        std::ofstream(folder / "Case" / "Letter.doc.txt", std::ios::binary)
            << "{\\rtf1\\ansi Hearing on Monday\\par Bring the bundle\\par}";

        app_ = std::make_unique<app::AppWindows>(
            app::AccessLevel::Unrestricted, folder, [] {}, std::make_unique<CapsLockOff>());
        // The main window's amendment and reminder windows, made on first use.
        app::MainWindow& main = app_->mainWindow();
        main.reasonForAmendmentForm();
        main.viewAmendmentsForm();
        main.addReminderForm();
        main.rescheduleForm();
        // Its lists, each made when its view is first shown.
        main.findChild<QLineEdit*>("Clients_Name_Edit1")->setText("Smith");
        main.findChild<QLineEdit*>("Clients_Ref_Edit1")->setText("R1");
        for (const app::ViewInfo& view : app::viewTable()) {
            if (view.kind != app::ViewKind::Separator)
                main.findChild<QAction*>(QLatin1String(view.entryName))->trigger();
        }
        main.findChild<QAction*>("AllRecords1")->trigger();
        aboutBox_ = std::make_unique<app::AboutBox>(folder, QString());
        disclaimer_ = std::make_unique<app::KeywordSearchDisclaimer>(QString());
        keywordSearch_ = std::make_unique<app::KeywordSearchWindow>(folder);
        loadingNotice_ = std::make_unique<app::LoadingNotice>();
        redirectPage_ = std::make_unique<richtext::SaveRedirectPageDialog>(QString());

        store::handOff(folder, store::kEditorHandOff, {"1", "Letter", "R:\\Case\\Letter.doc.txt", "Document"});
        editor_ = std::make_unique<editor::CaseNotesEditor>(
            QStringList{"VantorEdit", "Vantorwick", "jsmith"});
        editor_->setEndProgram([] {});
        viewer_ = std::make_unique<viewer::NotesViewer>(QStringList{"R:\\Case\\Letter.doc.txt"}, folder);
        store::handOff(folder, store::kReadAloudHandOff,
                       {"1", "Letter", "R:\\Case\\Letter.doc.txt", "Document", "100", "50"});
        readAloud_ = std::make_unique<readaloud::ReadAloudWindow>(
            QStringList{"VantorReadAloud", "Vantorwick", "jsmith"}, folder);
    }

    ~EveryWindow() {
        for (QWidget* window : windows()) {
            window->hide();
        }
    }

    // The windows to walk: every top-level widget but menus and pop-ups.
    static QWidgetList windows() {
        QWidgetList found;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = window->windowType();
            if (qobject_cast<QMenu*>(window) != nullptr || type == Qt::Popup ||
                type == Qt::ToolTip || type == Qt::Desktop ||
                qobject_cast<QMessageBox*>(window) != nullptr) {
                continue;
            }
            found.append(window);
        }
        return found;
    }

    // A name for failure messages.
    static QString describe(const QWidget* widget) {
        return QStringLiteral("%1 \"%2\" (%3)")
            .arg(widget->objectName(),
                 widget->isWindow() ? widget->windowTitle() : widget->accessibleName(),
                 QLatin1String(widget->metaObject()->className()));
    }

    app::TestDrive drive;

private:
    std::unique_ptr<app::AppWindows> app_;
    std::unique_ptr<app::AboutBox> aboutBox_;
    std::unique_ptr<app::KeywordSearchDisclaimer> disclaimer_;
    std::unique_ptr<app::KeywordSearchWindow> keywordSearch_;
    std::unique_ptr<app::LoadingNotice> loadingNotice_;
    std::unique_ptr<richtext::SaveRedirectPageDialog> redirectPage_;
    std::unique_ptr<editor::CaseNotesEditor> editor_;
    std::unique_ptr<viewer::NotesViewer> viewer_;
    std::unique_ptr<readaloud::ReadAloudWindow> readAloud_;
};

}  // namespace vantor::access
