#pragma once
// The speech service: a rate and a blocking "speak".
//
// The system's rates run from -6 (slowest) to 6; rate r speaks at
// 175 x 3^(r/10) words per minute (91 at -6, 175 at 0, 338 at 6), kept within
// what the engine can do (80..450).
//
// Windows speak through SpeechVoice, which hands each utterance to the speech
// back end in use: espeak-ng, or the speech log. The log appends each
// utterance to a file as one UTF-8 line "<rate><TAB><text>\n", with line
// breaks inside the text written as single spaces; tests and machines without
// sound use it (VANTORWICK_SPEECH_LOG names the file, see defaultSpeechBackEnd).
//
// Without a sound device espeak-ng still synthesises (silently), so a reading
// program keeps its pace logic working.

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace vantor::richtext {

// No speech engine or voice can be had; what() says why.
class SpeechUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SpeechBackEnd {
public:
    virtual ~SpeechBackEnd() = default;
    // Throws SpeechUnavailable when the voice cannot be had.
    virtual void selectVoice(const QString& voiceName) = 0;
    // Returns when the whole text has been spoken.
    virtual void speak(const QString& text, int rate) = 0;
    // False when what is spoken cannot be heard: there is no sound device.
    // Safe to ask from any thread, also while a text is being spoken.
    virtual bool audible() const { return true; }
};

// espeak-ng, playing on the sound device when there is one.
class EspeakBackEnd : public SpeechBackEnd {
public:
    // Receives every block of synthesised samples (16-bit mono); for tests
    // that must know sound was made. Replaces playing while set.
    using SampleSink = std::function<void(const short* samples, int count)>;
    explicit EspeakBackEnd(SampleSink sink = {});
    void selectVoice(const QString& voiceName) override;
    void speak(const QString& text, int rate) override;
    bool audible() const override;

private:
    SampleSink sink_;
};

// Appends each utterance to a file instead of playing it.
class SpeechLogBackEnd : public SpeechBackEnd {
public:
    explicit SpeechLogBackEnd(QString logPath) : logPath_(std::move(logPath)) {}
    void selectVoice(const QString&) override {}
    // Throws vantor::FileError when the log cannot be written.
    void speak(const QString& text, int rate) override;

private:
    QString logPath_;
};

// The back end in use: one set by setSpeechBackEnd, else the default.
SpeechBackEnd& speechBackEnd();
// Sets the back end (not owned); nullptr restores the default.
void setSpeechBackEnd(SpeechBackEnd* replacement);
// The speech log when VANTORWICK_SPEECH_LOG names a file, else espeak-ng.
std::unique_ptr<SpeechBackEnd> defaultSpeechBackEnd();

class SpeechVoice {
public:
    // Throws SpeechUnavailable when the back end has no voice `voiceName`.
    explicit SpeechVoice(const QString& voiceName = QStringLiteral("en"));

    void setRate(int rate) { rate_ = rate; }
    int rate() const { return rate_; }

    // Returns when the whole text has been spoken.
    void speak(const QString& text);

    static int wordsPerMinute(int rate);

private:
    int rate_ = 0;
};

// The words said once per program run when speech cannot be heard.
inline constexpr const char* kNoSoundDevice =
    "No sound device: the text is highlighted but cannot be heard";
// Tells the user, the first time in this program's run that it is so, that
// the speech back end in use has no sound device. Call on the interface thread.
void tellOnceIfInaudible();
// Lets a test see the notice again.
void resetInaudibleNotice();

}  // namespace vantor::richtext
