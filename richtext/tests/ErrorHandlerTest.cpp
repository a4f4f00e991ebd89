/*
 * Checks how runReportingErrors and the application object turn a failure into a message box. Each
 * of the three error kinds gives exactly one error box with an OK button whose text names the file
 * and reason, and the call returns false. A command that succeeds returns true and shows nothing.
 * ScriptedPrompts captures each box instead of showing it and supplies the queued answer. A throw
 * from a queued event is reported by the application object, and the event loop still runs the
 * next event.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "platform/Errors.h"
#include "richtext/ErrorHandler.h"
#include "testsupport/ScriptedPrompts.h"

namespace vantor::richtext {
namespace {

TEST(ErrorHandlerTest, eachErrorKindShowsOneBoxNamingFileAndReason) {
    // Each case pairs a throwing command with fragments the box text must contain, so wording
    // around them may change freely.
    struct Case {
        std::function<void()> command;
        QStringList expectedParts;
    };
    const Case cases[] = {
        {[] { throw FileError("Open", "/r/Case/vantorwick.dat", "No such file or directory"); },
         {"Cannot open \"/r/Case/vantorwick.dat\"", "No such file or directory"}},
        {[] { throw ConversionError("fast", "/r/voice_rate.dat"); },
         {"'fast' is not a valid integer value", "/r/voice_rate.dat"}},
        {[] { throw std::runtime_error("scratch folder is open to others"); },
         {"scratch folder is open to others"}},
    };
    for (const Case& c : cases) {
        // A fresh ScriptedPrompts per case keeps one case's boxes out of the next; the single
        // queued Ok answers the one expected box.
        ScriptedPrompts scripted;
        scripted.answer(Answer::Ok);
        EXPECT_FALSE(runReportingErrors(c.command));
        ASSERT_EQ(scripted.messages().size(), 1u);
        const Message& box = scripted.messages()[0];
        for (const QString& part : c.expectedParts) {
            EXPECT_TRUE(box.text.contains(part)) << box.text.toStdString();
        }
        EXPECT_EQ(box.icon, Icon::Error);
        EXPECT_EQ(box.buttons, Buttons::Ok);
    }
}

TEST(ErrorHandlerTest, commandThatSucceedsShowsNothing) {
    ScriptedPrompts scripted;
    bool ran = false;
    EXPECT_TRUE(runReportingErrors([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(scripted.messages().empty());
}

// An event handler's error is reported by the application object, and the
// event loop carries on with the next event.
TEST(ErrorHandlerTest, applicationReportsErrorFromEventHandlerAndKeepsRunning) {
    // The event-loop check needs the running application to be a VantorApplication, since that
    // object is what reports the handler's error.
    ASSERT_NE(dynamic_cast<VantorApplication*>(QCoreApplication::instance()), nullptr);
    ScriptedPrompts scripted;
    scripted.answer(Answer::Ok);
    bool laterEventRan = false;
    QTimer::singleShot(0,
                       [] { throw FileError("read", "/r/Reminders.dat", "Input/output error"); });
    QTimer::singleShot(0, [&] { laterEventRan = true; });
    // Processed twice so both zero-delay timers, the throwing one first, have had their turn
    // before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_TRUE(laterEventRan);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(scripted.messages()[0].text.contains("/r/Reminders.dat"));
    EXPECT_TRUE(scripted.messages()[0].text.contains("Input/output error"));
}

}  // namespace
}  // namespace vantor::richtext
