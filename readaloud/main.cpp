// VantorReadAloud: started by the main window's "Read Aloud" with the
// arguments "Vantorwick" and the user's name, after it wrote record_file.dat
// in the working folder (the current folder).
#include <filesystem>

#include "readaloud/ReadAloudWindow.h"
#include "richtext/ErrorHandler.h"

int main(int argc, char** argv) {
    vantor::richtext::VantorApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vantorwick Read Aloud"));
    vantor::readaloud::ReadAloudWindow window(QCoreApplication::arguments(),
                                              std::filesystem::current_path());
    if (!window.shouldRun())
        return 0;
    window.show();
    return QApplication::exec();
}
