#pragma once
// The speech service: a rate and a blocking "speak", on espeak-ng.
//
// The system's rates run from -6 (slowest) to 6; rate r speaks at
// 175 x 3^(r/10) words per minute (91 at -6, 175 at 0, 338 at 6), kept within
// what the engine can do (80..450).
//
// With VANTORWICK_SPEECH_LOG naming a file, nothing is played: each utterance
// is appended to that file as one UTF-8 line "<rate><TAB><text>\n", where
// <rate> is the system's rate value and line breaks inside the text are
// written as single spaces. Tests and machines without sound use it.
//
// Without a sound device the engine still synthesises (silently), so a
// reading program keeps its pace logic working.

#include <QString>
#include <stdexcept>

namespace vantor::richtext {

// No speech engine or voice can be had; what() says why. Thrown only when the
// speech object is created.
class SpeechUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SpeechVoice {
public:
    // Throws SpeechUnavailable when not in log mode and the engine cannot
    // start or has no voice called `voiceName`.
    explicit SpeechVoice(const QString& voiceName = QStringLiteral("en"));

    void setRate(int rate) { rate_ = rate; }
    int rate() const { return rate_; }

    // Returns when the whole text has been spoken. Throws vantor::FileError
    // when the log cannot be written.
    void speak(const QString& text);

    static int wordsPerMinute(int rate);

private:
    QString logPath_;  // empty: the engine plays
    int rate_ = 0;
};

// Speaks and returns when the text has been spoken, like speak(), but the
// program's windows keep painting meanwhile; they take no input until then.
void speakKeepingWindowsPainted(SpeechVoice& voice, const QString& text);

}  // namespace vantor::richtext
