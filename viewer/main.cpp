// VantorViewer FILE [SEARCH TEXT]: shows a notes file read-only and finds the
// search text in it. Run from the product's folder, or opened from the
// desktop's "Open with", when it runs in the nearest folder above the file
// that holds the product.
#include <filesystem>

#include "richtext/ErrorHandler.h"
#include "viewer/NotesViewer.h"
#include "viewer/ViewerStart.h"

int main(int argc, char** argv) {
    vantor::richtext::VantorApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vantorwick Viewer"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const std::filesystem::path folder =
        vantor::viewer::viewerWorkingFolder(std::filesystem::current_path(), arguments);
    std::filesystem::current_path(folder);
    vantor::viewer::NotesViewer viewer(arguments, folder);
    if (!viewer.shouldRun())
        return 0;
    viewer.show();
    return QApplication::exec();
}
