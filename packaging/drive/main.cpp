// vantorwick-drive [FOLDER] [ACCESS-LEVEL]: the menu entry "Vantorwick".
// Starts the product on a case folder, offering a new case on a folder that
// holds none; every failure is shown in a box.
#include <iostream>
#include <string>

#include "packaging/drive/DriveLauncher.h"
#include "platform/InstalledData.h"
#include "richtext/ErrorHandler.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "vantorwick-drive " VANTOR_VERSION "\n";
        return 0;
    }
    vantor::richtext::VantorApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vantorwick"));
    // The box of a failure is the last window: the program ends with it.
    vantor::drive::DriveLauncher launcher(vantor::platform::runningProgramFolder(),
                                          vantor::platform::installedDataFolder(),
                                          vantor::drive::startDetached);
    return launcher.run(QCoreApplication::arguments().mid(1));
}
