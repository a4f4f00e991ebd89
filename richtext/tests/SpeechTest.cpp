/*
 * Tests speech output. The tests cover the rate-to-words-per-minute scale, and a log back end that
 * writes one "rate TAB text" line per utterance and is chosen by an environment variable. They
 * also cover the espeak engine's errors and synthesis, and AsyncSpeaker's single notice when the
 * back end cannot be heard. setSpeechBackEnd installs a back end that every SpeechVoice and
 * AsyncSpeaker uses. Each test puts back nullptr when done, so a back end owned by one test is not
 * left in use for the next.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <QTest>

#include "richtext/LineReader.h"
#include "richtext/Speech.h"
#include "testsupport/ScriptedPrompts.h"

namespace vantor::richtext {
namespace {

TEST(SpeechTest, rateScaleGivesWordsPerMinuteWithinEngineLimits) {
    // Rate 0 gives 175 words per minute and each step changes the speed. Rates past ±6 are held at
    // the engine's limits, so -20 gives 80 and 20 gives 450.
    const std::pair<int, int> cases[] = {{0, 175}, {1, 195},  {-6, 91},
                                         {6, 338}, {-20, 80}, {20, 450}};
    for (const auto& [rate, wpm] : cases) {
        EXPECT_EQ(SpeechVoice::wordsPerMinute(rate), wpm) << "rate " << rate;
    }
}

class SpeechLogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        logPath_ = dir_.filePath("speech.log");
    }
    // Removes the log back end the test installed, which lives only for the test body.
    void TearDown() override { setSpeechBackEnd(nullptr); }

    QString logText() const {
        QFile log(logPath_);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QTemporaryDir dir_;
    QString logPath_;
};

TEST_F(SpeechLogTest, eachUtteranceIsOneLineWithItsRate) {
    SpeechLogBackEnd log(logPath_);
    setSpeechBackEnd(&log);
    SpeechVoice voice;
    voice.setRate(3);
    // A CRLF line break and a plain LF are both written as a single space, so each utterance stays
    // on one log line.
    voice.speak("Line one of the notes\r\nand its second line");
    voice.setRate(-6);
    voice.speak(QString::fromUtf8("Caf\u00e9\nna\u00efve"));

    EXPECT_EQ(logText(),
              QString::fromUtf8(
                  "3\tLine one of the notes and its second line\n-6\tCaf\u00e9 na\u00efve\n"));
}

TEST_F(SpeechLogTest, theSettingChoosesTheLogAsDefault) {
    // The variable is read only when defaultSpeechBackEnd runs, so it is unset again at once and
    // later tests are unaffected.
    qputenv("VANTORWICK_SPEECH_LOG", logPath_.toUtf8());
    const auto chosen = defaultSpeechBackEnd();
    qunsetenv("VANTORWICK_SPEECH_LOG");
    setSpeechBackEnd(chosen.get());
    SpeechVoice().speak("Hello");
    // A new SpeechVoice speaks at rate 0.
    EXPECT_EQ(logText(), QStringLiteral("0\tHello\n"));
}

TEST(SpeechEngineTest, missingVoiceIsOneClearError) {
    EspeakBackEnd engine;
    try {
        engine.selectVoice("no-such-voice");
        FAIL() << "selected a voice that does not exist";
    } catch (const SpeechUnavailable& error) {
        EXPECT_NE(std::string(error.what()).find("no-such-voice"), std::string::npos);
    }
}

// The engine really synthesises the text, and a faster rate makes it shorter.
TEST(SpeechEngineTest, speakingSynthesisesSoundForTheText) {
    long samples = 0;
    // The callback receives each block of synthesised samples, and the test only adds up their
    // counts.
    EspeakBackEnd engine([&](const short*, int count) { samples += count; });
    engine.selectVoice("en");
    engine.speak("Ready to read the case notes.", 0);
    const long atNormalRate = samples;
    samples = 0;
    engine.speak("Ready to read the case notes.", 6);
    // At 22050 samples per second, half a second is 11025 samples. Rate 6 must then produce fewer
    // samples for the same sentence.
    EXPECT_GT(atNormalRate, 22050 / 2) << "less than half a second of sound";
    EXPECT_LT(samples, atNormalRate);
}

// Speaks nothing, as espeak-ng does on a machine without a sound device.
class SilentBackEnd : public SpeechBackEnd {
public:
    void selectVoice(const QString&) override {}
    void speak(const QString& text, int) override { spoken << text; }
    // Reporting not audible is what makes AsyncSpeaker show the no-sound notice.
    bool audible() const override { return false; }
    QStringList spoken;
};

// Reading goes on (the window highlights each line) and the user is told
// once in the program's run, whichever way the text was read.
TEST(SpeechSoundTest, withoutASoundDeviceTheUserIsToldOnce) {
    SilentBackEnd silent;
    setSpeechBackEnd(&silent);
    // Clears the record that the notice was already shown, so this test can see it shown once.
    resetInaudibleNotice();
    ScriptedPrompts prompts;
    // Three OK answers are queued, one per line spoken, but only one must be used. A notice for
    // each line, or for each speaker, would use more.
    for (int i = 0; i < 3; ++i)
        prompts.answer(Answer::Ok);
    // Two speakers: the read-aloud window's and one that holds back input
    // while it speaks, as the editor's does.
    for (const bool blocksInput : {false, true}) {
        AsyncSpeaker speaker;
        speaker.setBlocksInput(blocksInput);
        speaker.renewVoice();
        int spoken = 0;
        QObject::connect(&speaker, &AsyncSpeaker::spoken, [&] { ++spoken; });
        const int lines = blocksInput ? 1 : 2;
        for (int line = 1; line <= lines; ++line) {
            // The input-blocking speaker speaks a single line, numbered 3 so the three texts stay
            // distinct in spoken.
            const int number = blocksInput ? 3 : line;
            ASSERT_TRUE(speaker.speak(QStringLiteral("Line %1").arg(number), 0));
            // Waits for the spoken signal before the next line, so the lines reach the back end in
            // order.
            ASSERT_TRUE(QTest::qWaitFor([&] { return spoken == line; }, 10000));
        }
    }
    setSpeechBackEnd(nullptr);

    EXPECT_EQ(silent.spoken, QStringList({"Line 1", "Line 2", "Line 3"}));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text,
              QString("No sound device: the text is highlighted but cannot be heard"));
}

// The log back end plays as far as AsyncSpeaker can tell, so no notice may be raised.
TEST(SpeechSoundTest, aBackEndThatPlaysSaysNothing) {
    QTemporaryDir dir;
    SpeechLogBackEnd log(dir.filePath("speech.log"));
    setSpeechBackEnd(&log);
    resetInaudibleNotice();
    ScriptedPrompts prompts;
    {
        AsyncSpeaker speaker;
        speaker.renewVoice();
        bool spoken = false;
        QObject::connect(&speaker, &AsyncSpeaker::spoken, [&] { spoken = true; });
        ASSERT_TRUE(speaker.speak(QStringLiteral("Heard"), 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return spoken; }, 10000));
    }
    setSpeechBackEnd(nullptr);
    EXPECT_TRUE(prompts.messages().empty());
}

// The engine starts once per program: this test runs in a program of its own
// (each test does under ctest) with the speech data pointed at an empty folder.
TEST(SpeechEngineStartTest, missingSpeechDataIsNamed) {
    QTemporaryDir empty;
    // An empty data folder makes the engine fail to start. The error must name the folder, the
    // phontab file and espeak-ng-data. If the engine had already started earlier in this program,
    // the setting has no effect and the test is skipped.
    qputenv("ESPEAK_DATA_PATH", empty.path().toUtf8());
    try {
        EspeakBackEnd engine;
        engine.selectVoice("en");
        GTEST_SKIP() << "the engine had started earlier in this program";
    } catch (const SpeechUnavailable& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(empty.path().toStdString()), std::string::npos) << message;
        EXPECT_NE(message.find("phontab"), std::string::npos) << message;
        EXPECT_NE(message.find("espeak-ng-data"), std::string::npos) << message;
    }
    qunsetenv("ESPEAK_DATA_PATH");
}

}  // namespace
}  // namespace vantor::richtext
