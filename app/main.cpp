// VantorwickApp, the main program: the access gate, then the main record
// window. The first argument sets the access level; the working folder is the
// current folder.
#include <filesystem>
#include <memory>

#include "app/shell/AccessLevel.h"
#include "app/shell/AppWindows.h"
#include "richtext/ErrorHandler.h"
#include "richtext/ProgramEnd.h"

int main(int argc, char** argv) {
    vantor::app::ProgramArguments arguments(argc, argv);
    vantor::richtext::VantorApplication application(arguments.qtArgc(), arguments.qtArgv());
    // The application name is the title message boxes carry; unlike a display
    // name it is not appended to every window's caption.
    QCoreApplication::setApplicationName(QStringLiteral("Vantorwick v1.3r9"));

    const std::filesystem::path workingFolder = std::filesystem::current_path();
    const auto level = vantor::app::accessLevelFromArguments(
        arguments.all(), vantor::store::readAccessLevelTokens(workingFolder));

    std::unique_ptr<vantor::app::AppWindows> windows;
    if (!vantor::richtext::runReportingErrors(
            [&] { windows = std::make_unique<vantor::app::AppWindows>(level, workingFolder); }))
        return 1;
    windows->showGate();
    return vantor::richtext::runUntilEnded();
}
