#pragma once
// What was spoken, read back from the speech log (VANTORWICK_SPEECH_LOG):
// one "<rate><TAB><text>" entry per utterance, in order.

#include <QFile>
#include <QString>
#include <QStringList>

namespace vantor::richtext {

inline QStringList speechLogLines(const QString& logPath) {
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n');
    lines.removeAll(QString());
    return lines;
}

}  // namespace vantor::richtext
