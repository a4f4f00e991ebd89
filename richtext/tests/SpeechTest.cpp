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
        qputenv("VANTORWICK_SPEECH_LOG", logPath_.toUtf8());
    }
    void TearDown() override { qunsetenv("VANTORWICK_SPEECH_LOG"); }

    QTemporaryDir dir_;
    QString logPath_;
};

TEST_F(SpeechLogTest, eachUtteranceIsOneLineWithItsRate) {
    SpeechVoice voice;
    voice.setRate(3);
    voice.speak("Line one of the notes\r\nand its second line");
    voice.setRate(-6);
    voice.speak(QString::fromUtf8("Café\nnaïve"));

    QFile log(logPath_);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              QString::fromUtf8("3\tLine one of the notes and its second line\n-6\tCafé naïve\n"));
}

TEST(SpeechEngineTest, missingVoiceIsOneClearError) {
    qunsetenv("VANTORWICK_SPEECH_LOG");
    try {
        SpeechVoice voice("no-such-voice");
        FAIL() << "created a voice that does not exist";
    } catch (const SpeechUnavailable& error) {
        EXPECT_NE(std::string(error.what()).find("no-such-voice"), std::string::npos);
    }
}

// With or without a sound device the call returns once the text is done.
TEST(SpeechEngineTest, speakReturnsAfterTheText) {
    qunsetenv("VANTORWICK_SPEECH_LOG");
    SpeechVoice voice;
    voice.setRate(6);
    EXPECT_NO_THROW(voice.speak("Ready."));
}

}  // namespace
}  // namespace vantor::richtext
