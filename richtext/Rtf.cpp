#include "richtext/Rtf.h"

#include <QFile>
#include <QSaveFile>
#include <QTextDocument>

#include "platform/Errors.h"
#include "richtext/rtf/RtfDocument.h"
#include "richtext/rtf/RtfModel.h"

namespace vantor::richtext {

namespace {

rtf::Model parseAny(const QByteArray& bytes) {
    return rtf::looksLikeRtf(bytes) ? rtf::parse(bytes) : rtf::parsePlainText(bytes);
}

FileError fileError(const char* operation, const QString& path, const QFileDevice& file) {
    return FileError(operation, path.toStdString(), file.errorString().toStdString());
}

}  // namespace

void readRtf(const QByteArray& bytes, QTextDocument& document) {
    rtf::buildDocument(parseAny(bytes), document);
}

QString rtfToPlainText(const QByteArray& bytes) {
    return rtf::plainText(parseAny(bytes));
}

std::vector<ColouredLine> rtfToColouredLines(const QByteArray& bytes) {
    return rtf::colouredLines(parseAny(bytes));
}

QByteArray readNotesBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileError("open", path, file);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw fileError("read", path, file);
    return bytes;
}

void loadRtfFile(const QString& path, QTextDocument& document) {
    readRtf(readNotesBytes(path), document);
}

void saveRtfFile(const QString& path, const QTextDocument& document) {
    const QByteArray bytes = writeRtf(document);
    // Written beside and renamed over, so a failed save leaves the old notes.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError("open", path, file);
    if (file.write(bytes) != bytes.size())
        throw fileError("write", path, file);
    if (!file.commit())
        throw fileError("write", path, file);
}

}  // namespace vantor::richtext
