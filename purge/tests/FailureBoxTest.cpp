#include <gtest/gtest.h>

#include <QCoreApplication>

#include "purge/FailureBox.h"
#include "testsupport/ScriptedPrompts.h"

namespace vantor::purge {
namespace {

// The box a purge program shows for a failure, without an application object
// of its own beforehand, as in the programs.
TEST(FailureBox, showsTheFileAndReasonInAnErrorBoxCaptionedWithTheProgram) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    richtext::ScriptedPrompts prompts;
    prompts.answer(richtext::Answer::Ok);
    showFailureBox("Sweep_Deleted_Records",
                   "purge /media/Caf\xC3\xA9/vantorwick.dat: damaged register, left unchanged");
    ASSERT_EQ(prompts.messages().size(), 1u);
    const auto& shown = prompts.messages()[0];
    EXPECT_EQ(shown.caption, QStringLiteral("Sweep_Deleted_Records"));
    EXPECT_EQ(shown.text,
              QStringLiteral("purge /media/Café/vantorwick.dat: damaged register, left unchanged"));
    EXPECT_EQ(shown.icon, richtext::Icon::Error);
    EXPECT_EQ(shown.buttons, richtext::Buttons::Ok);
}

}  // namespace
}  // namespace vantor::purge
