// vantor-notes text|html|rtf FILE: gets notes out of a notes file. A file
// that cannot be read gives one line on standard error and status 1.

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/Errors.h"
#include "richtext/Rtf.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: vantor-notes text|html|rtf FILE\n");
    return 2;
}

void print(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return usage();
    const char* mode = argv[1];
    const bool text = std::strcmp(mode, "text") == 0;
    const bool html = std::strcmp(mode, "html") == 0;
    const bool rtf = std::strcmp(mode, "rtf") == 0;
    if (!text && !html && !rtf)
        return usage();
    try {
        const QByteArray bytes = vantor::richtext::readNotesBytes(QString::fromLocal8Bit(argv[2]));
        if (text) {
            // Plain text needs no document, and so no fonts or display.
            print(vantor::richtext::rtfToPlainText(bytes).toUtf8());
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QGuiApplication app(argc, argv);
        QTextDocument document;
        vantor::richtext::readRtf(bytes, document);
        print(html ? document.toHtml().toUtf8() : vantor::richtext::writeRtf(document));
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantor-notes: %s\n", error.what());
        return 1;
    }
}
