// libFuzzer entry over the notes reader: read, write back, read again, and
// take the plain text. Any crash, hang or runaway allocation is a fault.

#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

#include "richtext/Rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "rtf_fuzzer";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);  // lives for the process
    }();
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument document;
    vantor::richtext::readRtf(bytes, document);
    const QByteArray written = vantor::richtext::writeRtf(document);
    QTextDocument again;
    vantor::richtext::readRtf(written, again);
    (void)vantor::richtext::rtfToPlainText(bytes);
    return 0;
}
