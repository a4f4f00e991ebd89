/*
 * Connects notes files to documents, plain text, coloured lines and streamed output. Every reader
 * goes through parseAny(), which takes the RTF parser when the bytes look like RTF and the
 * plain-text parser otherwise, then hands the model to the rtf builders. readNotesBytes() checks
 * the path and size before reading, and loadRtfFile() pairs it with readRtf() under
 * kMaxShownNotesBytes. saveRtfFile() writes writeRtf()'s bytes through a QSaveFile.
 */
#include "richtext/Rtf.h"

#include <QFile>
#include <QSaveFile>
#include <QTextDocument>
#include <filesystem>
#include <system_error>

#include "platform/Errors.h"
#include "richtext/rtf/RtfDocument.h"
#include "richtext/rtf/RtfHtml.h"
#include "richtext/rtf/RtfModel.h"
#include "store/FileSystem.h"

namespace vantor::richtext {

namespace {

rtf::Model parseAny(const QByteArray& bytes) {
    return rtf::looksLikeRtf(bytes) ? rtf::parse(bytes) : rtf::parsePlainText(bytes);
}

// Turns the device's error string into the FileError thrown at each failing step of saveRtfFile().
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

QByteArray readNotesBytes(const QString& path, qint64 limit) {
    const std::filesystem::path file = path.toStdString();
    std::error_code error;
    // A missing file gets past this check and is left for open() to report. Any other status
    // error, or an existing path that is not a regular file, throws before anything is opened.
    const auto status = std::filesystem::status(file, error);
    if (error && error != std::errc::no_such_file_or_directory)
        throw FileError("open", file, error.message());
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw FileError("open", file, "not a regular file");
    auto opened = store::fileSystem().open(file, store::OpenMode::Read);
    const std::uint64_t size = opened->size();
    // A negative limit means no limit. The size is shown rounded up to whole MB: a file of 40 MB
    // plus one byte against the 32 MB limit reads "41 MB; ... up to 32 MB".
    if (limit >= 0 && size > static_cast<std::uint64_t>(limit)) {
        throw FileError("open", file,
                        QStringLiteral("too large to show (%1 MB; notes up to %2 MB can be shown)")
                            .arg((size + (1 << 20) - 1) >> 20)
                            .arg(limit >> 20)
                            .toStdString());
    }
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    // The buffer is sized to the reported size, then cut to the count readAt() returns, so fewer
    // bytes read give a shorter array.
    bytes.resize(static_cast<qsizetype>(opened->readAt(0, bytes.data(), size)));
    return bytes;
}

void loadRtfFile(const QString& path, QTextDocument& document) {
    readRtf(readNotesBytes(path, kMaxShownNotesBytes), document);
}

void streamPlainText(const QByteArray& bytes, const Utf8Output& write) {
    // Plain text is not streamed: it is converted whole and handed over in a single write.
    if (!rtf::looksLikeRtf(bytes)) {
        write(rtfToPlainText(bytes).toUtf8());
        return;
    }
    QString text;
    // The parser calls back once per block. The one QString is cleared each time, so each write
    // carries exactly one block's text.
    rtf::parse(bytes, [&](const rtf::Model& model, const rtf::Block& block) {
        text.clear();
        rtf::appendBlockText(text, model, block);
        write(text.toUtf8());
    });
}

void streamHtml(const QByteArray& bytes, const Utf8Output& write) {
    write(rtf::htmlPageStart());
    QByteArray html;
    // The same sink serves both branches, so plain-text blocks turn into HTML the same way RTF
    // blocks do.
    const auto sink = [&](const rtf::Model& model, const rtf::Block& block) {
        html.clear();
        rtf::appendBlockHtml(html, model, block);
        write(html);
    };
    if (rtf::looksLikeRtf(bytes)) {
        rtf::parse(bytes, sink);
    } else {
        const rtf::Model model = rtf::parsePlainText(bytes);
        for (const rtf::Block& block : model.blocks)
            sink(model, block);
    }
    write(rtf::htmlPageEnd());
}

void saveRtfFile(const QString& path, const QTextDocument& document) {
    const QByteArray bytes = writeRtf(document);
    // Written beside and renamed over, so a failed save leaves the old notes.
    QSaveFile file(path);
    // Records whether the path existed before the save began. Only a file created here gets
    // owner-only permissions.
    const bool created = !QFile::exists(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError("open", path, file);
    // The notes are confidential: a new file is the user's alone (a file
    // saved over keeps its own mode).
    if (created && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw fileError("write", path, file);
    if (file.write(bytes) != bytes.size())
        throw fileError("write", path, file);
    // commit() renames the written copy over the path. On any throw before it, the QSaveFile
    // discards its copy when destroyed.
    if (!file.commit())
        throw fileError("write", path, file);
}

}  // namespace vantor::richtext
