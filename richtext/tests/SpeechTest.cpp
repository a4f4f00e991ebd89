#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "richtext/Speech.h"

namespace vantor::richtext {
namespace {

TEST(SpeechTest, rateScaleGivesWordsPerMinuteWithinEngineLimits) {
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
    voice.speak("Line one of the notes\r\nand its second line");
    voice.setRate(-6);
    voice.speak(QString::fromUtf8("Caf\u00e9\nna\u00efve"));

    EXPECT_EQ(logText(),
              QString::fromUtf8(
                  "3\tLine one of the notes and its second line\n-6\tCaf\u00e9 na\u00efve\n"));
}

TEST_F(SpeechLogTest, theSettingChoosesTheLogAsDefault) {
    qputenv("VANTORWICK_SPEECH_LOG", logPath_.toUtf8());
    const auto chosen = defaultSpeechBackEnd();
    qunsetenv("VANTORWICK_SPEECH_LOG");
    setSpeechBackEnd(chosen.get());
    SpeechVoice().speak("Hello");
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
    EspeakBackEnd engine([&](const short*, int count) { samples += count; });
    engine.selectVoice("en");
    engine.speak("Ready to read the case notes.", 0);
    const long atNormalRate = samples;
    samples = 0;
    engine.speak("Ready to read the case notes.", 6);
    EXPECT_GT(atNormalRate, 22050 / 2) << "less than half a second of sound";
    EXPECT_LT(samples, atNormalRate);
}

}  // namespace
}  // namespace vantor::richtext
