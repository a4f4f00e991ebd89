// vantor-summary FOLDER TITLE OUT.pdf: writes the printed summary of the
// record titled TITLE in FOLDER's register as a PDF, with the layout the main
// program prints. Drive R: is FOLDER unless VANTORWICK_R says otherwise.
// Status 0 written, 1 failed (one line on standard error), 2 usage.

#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "app/printing/RecordSummary.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vantor-summary FOLDER TITLE OUT.pdf\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        // FOLDER may be written as the system writes it ("r:\\").
        const auto folder = vantor::platform::resolveSystemPath(
            QString::fromLocal8Bit(argv[1]).toStdString(), std::filesystem::current_path());
        const vantor::app::SummaryExport result = vantor::app::exportSummaryPdf(
            folder, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        if (result == vantor::app::SummaryExport::NoSuchRecord) {
            std::fprintf(stderr, "vantor-summary: no record titled \"%s\" in %s\n", argv[2],
                         argv[1]);
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantor-summary: %s\n", error.what());
        return 1;
    }
}
