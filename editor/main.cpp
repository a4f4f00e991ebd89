// VantorEdit, the case-notes editor: started by the main program with the
// arguments "Vantorwick" and the user's name, after it wrote record_number.dat
// into the working folder (the current folder). Without that file it ends.
#include <memory>

#include "editor/CaseNotesEditor.h"
#include "richtext/ErrorHandler.h"
#include "richtext/ProgramEnd.h"

int main(int argc, char** argv) {
    vantor::richtext::VantorApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vantorwick Casenotes Editor v1.3r5"));
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<vantor::editor::CaseNotesEditor> editor;
    if (!vantor::richtext::runReportingErrors([&] {
            editor =
                std::make_unique<vantor::editor::CaseNotesEditor>(QCoreApplication::arguments());
        })) {
        return 1;
    }
    if (!editor->hasRecord()) {
        return 0;
    }
    editor->show();
    return vantor::richtext::runUntilEnded();
}
