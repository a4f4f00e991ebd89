/*
 * Speaks text through espeak-ng or appends it to a log file. speechBackEnd() returns the
 * replacement set by setSpeechBackEnd(), else a back end chosen by VANTORWICK_SPEECH_LOG and kept
 * for the run; SpeechVoice selects a voice on it and speaks at its rate. EspeakBackEnd serialises
 * every call on engineMutex around the single Engine. The Engine starts once, plays to the sound
 * device when it can and otherwise discards samples; a sink given to the back end captures the
 * samples of each speak() instead. tellOnceIfInaudible() informs the user once when nothing can be
 * heard.
 */
#include "richtext/Speech.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <mutex>

#include "platform/Errors.h"
#include "richtext/Prompts.h"

namespace vantor::richtext {

namespace {

QString statusMessage(espeak_ng_STATUS status) {
    char text[512] = {};
    espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// Where espeak-ng looks for its speech data: ESPEAK_DATA_PATH, else the
// folder it was built with.
QString speechDataFolder() {
    const char* folder = nullptr;
    espeak_Info(&folder);
    // Without a folder from the engine, messages show "(unknown)".
    return folder ? QString::fromLocal8Bit(folder) : QStringLiteral("(unknown)");
}

// Read without the engine's lock: a text being spoken holds it for long.
std::atomic<bool> soundDevicePlaying{false};

// Drops every sample and returns 0 so synthesis carries on.
int discardSamples(short*, int, espeak_EVENT*) {
    return 0;
}

// espeak-ng keeps one engine per process; it is started once, on first use.
class Engine {
public:
    static Engine& instance() {
        // The function-local static starts the engine on the first call; later calls get the same
        // engine.
        static Engine engine;
        return engine;
    }

    // Empty when the engine runs; else why it does not.
    const QString& startError() const { return startError_; }

    espeak_ng_STATUS selectVoice(const QString& name) {
        return espeak_ng_SetVoiceByName(name.toUtf8().constData());
    }

    void speak(const QString& text, int wordsPerMinute) {
        // The rate is set before every text because the one engine is shared by all voices.
        espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
        const QByteArray utf8 = text.toUtf8();
        espeak_ng_STATUS status = synthesize(utf8);
        // The retry happens once, and only when output was going to the device. useSilentOutput()
        // clears playing_, so a second failure throws.
        if (status != ENS_OK && playing_) {
            // The sound device went away or never was: go on silently.
            useSilentOutput();
            status = synthesize(utf8);
        }
        if (status != ENS_OK) {
            throw SpeechUnavailable(
                QObject::tr("Speech failed: %1").arg(statusMessage(status)).toStdString());
        }
    }

    // Sends synthesised samples to `callback` instead of the sound device.
    void captureSamples(t_espeak_callback* callback) {
        // Synchronous output without audio sends the samples only to the callback.
        espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
        espeak_SetSynthCallback(callback);
        capturing_ = true;
    }
    // Back to the output chosen at start.
    void stopCapturing() {
        // A call without a capture in place changes nothing. speak() calls this even when it
        // failed before capturing.
        if (!capturing_)
            return;
        capturing_ = false;
        // Device output is restored if it was in use. If reopening it fails, output falls back to
        // discarding.
        if (playing_ &&
            espeak_ng_InitializeOutput(static_cast<espeak_ng_OUTPUT_MODE>(
                                           ENOUTPUT_MODE_SYNCHRONOUS | ENOUTPUT_MODE_SPEAK_AUDIO),
                                       0, nullptr) == ENS_OK)
            return;
        useSilentOutput();
    }

private:
    Engine() {
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        // On failure the engine records the message and goes no further. Each EspeakBackEnd
        // constructed afterwards throws with it.
        if (status != ENS_OK) {
            espeak_ng_ClearErrorContext(&context);
            startError_ = statusMessage(status);
            return;
        }
        playing_ =
            espeak_ng_InitializeOutput(static_cast<espeak_ng_OUTPUT_MODE>(
                                           ENOUTPUT_MODE_SYNCHRONOUS | ENOUTPUT_MODE_SPEAK_AUDIO),
                                       0, nullptr) == ENS_OK;
        if (!playing_) {
            useSilentOutput();
        }
        // Published to the atomic so audible() can read it without engineMutex.
        soundDevicePlaying = playing_;
    }

    void useSilentOutput() {
        playing_ = false;
        soundDevicePlaying = false;
        espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
        espeak_SetSynthCallback(discardSamples);
    }

    static espeak_ng_STATUS synthesize(const QByteArray& utf8) {
        // The length counts the terminating NUL that QByteArray keeps after its data.
        return espeak_ng_Synthesize(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0,
                                    POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    }

    QString startError_;
    bool playing_ = false;
    bool capturing_ = false;
};

std::mutex engineMutex;
// Set only while engineMutex is held during a capturing speak(), and cleared before the lock is
// released.
EspeakBackEnd::SampleSink* currentSink = nullptr;

int toSink(short* samples, int count, espeak_EVENT*) {
    // Samples go to the sink only when it is set, holds a function and the call has samples.
    if (currentSink && *currentSink && samples && count > 0)
        (*currentSink)(samples, count);
    return 0;
}

SpeechBackEnd* replacementBackEnd = nullptr;

}  // namespace

EspeakBackEnd::EspeakBackEnd(SampleSink sink) : sink_(std::move(sink)) {
    // Holding the lock while the engine starts keeps its start ordered with every other engine
    // call.
    std::lock_guard lock(engineMutex);
    const Engine& engine = Engine::instance();
    if (!engine.startError().isEmpty()) {
        throw SpeechUnavailable(
            QObject::tr("The speech engine (espeak-ng) could not start: %1. Its speech data "
                        "(phondata, phontab, phonindex, intonations and the voices) is missing "
                        "from %2; it comes with the package espeak-ng-data.")
                .arg(engine.startError(), speechDataFolder())
                .toStdString());
    }
}

void EspeakBackEnd::selectVoice(const QString& voiceName) {
    std::lock_guard lock(engineMutex);
    const espeak_ng_STATUS status = Engine::instance().selectVoice(voiceName);
    if (status != ENS_OK) {
        throw SpeechUnavailable(
            QObject::tr("The speech engine (espeak-ng) has no voice \"%1\": %2. The voice and "
                        "its dictionary (%3_dict) are looked for in %4.")
                .arg(voiceName, statusMessage(status), voiceName.section(u'-', 0, 0),
                     speechDataFolder())
                .toStdString());
    }
}

void EspeakBackEnd::speak(const QString& text, int rate) {
    std::lock_guard lock(engineMutex);
    Engine& engine = Engine::instance();
    // Capture is set up before speaking and torn down afterwards, also when speaking throws, so a
    // later speak() without a sink never feeds a stale one.
    if (sink_) {
        currentSink = &sink_;
        engine.captureSamples(toSink);
    }
    try {
        engine.speak(text, SpeechVoice::wordsPerMinute(rate));
    } catch (...) {
        currentSink = nullptr;
        engine.stopCapturing();
        throw;
    }
    if (sink_) {
        currentSink = nullptr;
        engine.stopCapturing();
    }
}

bool EspeakBackEnd::audible() const {
    // A sink makes the back end audible even without a sound device.
    return sink_ || soundDevicePlaying;
}

void SpeechLogBackEnd::speak(const QString& text, int rate) {
    QString line = text;
    // "\r\n" is replaced first so that a CR LF pair becomes one space, not two: "a\r\nb" logs as
    // "a b".
    line.replace("\r\n", " ");
    line.replace(QChar('\r'), ' ');
    line.replace(QChar('\n'), ' ');
    line.replace(QChar::ParagraphSeparator, ' ');
    line.replace(QChar::LineSeparator, ' ');
    QFile log(logPath_);
    // The log is opened in append mode on every call and gets one line: the rate, a tab, then the
    // text.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append) ||
        log.write(QStringLiteral("%1\t%2\n").arg(rate).arg(line).toUtf8()) < 0) {
        throw FileError("append to", logPath_.toStdString(), log.errorString().toStdString());
    }
}

std::unique_ptr<SpeechBackEnd> defaultSpeechBackEnd() {
    const QString log = qEnvironmentVariable("VANTORWICK_SPEECH_LOG");
    // Any non-empty value chooses the log; otherwise espeak-ng is used.
    if (!log.isEmpty())
        return std::make_unique<SpeechLogBackEnd>(log);
    return std::make_unique<EspeakBackEnd>();
}

SpeechBackEnd& speechBackEnd() {
    if (replacementBackEnd)
        return *replacementBackEnd;
    // One default per speech log named (none: espeak-ng), kept for the whole
    // run: a back end in use on a reading thread is never destroyed.
    static std::mutex chosenMutex;
    static std::map<QString, std::unique_ptr<SpeechBackEnd>> chosen;
    std::lock_guard lock(chosenMutex);
    // Keyed by the variable's current value, so changing it during the run creates another back
    // end while earlier ones stay alive.
    auto& backEnd = chosen[qEnvironmentVariable("VANTORWICK_SPEECH_LOG")];
    // If creation throws, the null entry stays in the map and the next call tries again.
    if (!backEnd)
        backEnd = defaultSpeechBackEnd();
    return *backEnd;
}

void setSpeechBackEnd(SpeechBackEnd* replacement) {
    replacementBackEnd = replacement;
}

SpeechVoice::SpeechVoice(const QString& voiceName) {
    // Selecting a voice here makes a missing voice throw at construction, before any text is
    // spoken.
    speechBackEnd().selectVoice(voiceName);
}

int SpeechVoice::wordsPerMinute(int rate) {
    // Rate 0 gives espeakRATE_NORMAL, 10 gives three times it and -10 a third of it; the result is
    // rounded, then clamped to espeak's range.
    const double wpm = espeakRATE_NORMAL * std::pow(3.0, rate / 10.0);
    return std::clamp(static_cast<int>(std::lround(wpm)), espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

void SpeechVoice::speak(const QString& text) {
    speechBackEnd().speak(text, rate_);
}

namespace {
std::atomic<bool> inaudibleTold{false};
}

void tellOnceIfInaudible() {
    // Audibility is checked first, so an audible back end never uses up the flag. The exchange
    // lets only the first inaudible call inform the user.
    if (speechBackEnd().audible() || inaudibleTold.exchange(true))
        return;
    prompts().inform(QString::fromLatin1(kNoSoundDevice));
}

void resetInaudibleNotice() {
    // Lets the next inaudible check inform the user again.
    inaudibleTold = false;
}

}  // namespace vantor::richtext
