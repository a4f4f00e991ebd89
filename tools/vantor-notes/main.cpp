// vantor-notes text|html|rtf FILE: gets notes out of a notes file. A file
// that cannot be read (or is not a regular file) gives one line on standard
// error and status 1. Text and HTML stream out a paragraph at a time.

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "platform/Errors.h"
#include "richtext/Rtf.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: vantor-notes text|html|rtf FILE\n");
    return 2;
}

void print(QByteArrayView bytes) {
    std::fwrite(bytes.data(), 1, static_cast<std::size_t>(bytes.size()), stdout);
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
        // Text and HTML need no document, and so no fonts or display.
        if (text || html) {
            (text ? vantor::richtext::streamPlainText : vantor::richtext::streamHtml)(bytes, print);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QGuiApplication app(argc, argv);
        QTextDocument document;
        vantor::richtext::readRtf(bytes, document);
        print(vantor::richtext::writeRtf(document));
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "vantor-notes: out of memory\n");
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantor-notes: %s\n", error.what());
        return 1;
    }
}
