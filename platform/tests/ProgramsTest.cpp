/*
 * Tests resolveProgram, which maps a program name written in Windows form to an executable file.
 * The product folder is searched before PATH, letter case is ignored, and a trailing .exe is
 * dropped while other extensions are kept. It also tests how wordProcessor chooses between its
 * setting and a program on PATH.
 */
#include <gtest/gtest.h>

#include "platform/Programs.h"
#include "platform/tests/TestSupport.h"

namespace vantor::platform {
namespace {

using test::ScopedEnvironment;
using test::TempFolder;
using test::writeFile;
using test::writeScript;

class ProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeScript(product / "VantorEdit", "");
        writeScript(product / "Restart_Vantorwick.dll", "");
        writeScript(product / "Restart_Vantorwick", "");
        writeScript(product / "Sub/Tool", "");
        writeFile(product / "Sweep_Closed_Records.exe", "MZ\x90");  // left by Windows
        // Made executable so the case below shows the extensionless script still wins over it.
        fs::permissions(product / "Sweep_Closed_Records.exe", fs::perms::owner_all);
        writeScript(product / "Sweep_Closed_Records", "");
        writeFile(product / "Notes.exe", "not a program");  // not executable
        writeScript(bin / "helper", "");
        writeScript(bin / "VantorEdit", "");
    }

    TempFolder product;
    TempFolder bin;
    // PATH holds only bin, so no program installed on the machine can answer.
    ScopedEnvironment path{"PATH", bin.path().string()};
    ScopedEnvironment productSetting{"VANTORWICK_R", product.path().string()};
};

// VantorEdit is in both folders and the product copy wins; a relative name with a folder, or
// another drive, is not searched on PATH and gives nullopt.
TEST_F(ProgramsTest, resolvesSystemNamesToTheProgramsBuiltHere) {
    struct Case {
        std::string name;
        std::optional<fs::path> expected;
    } cases[] = {
        {"VantorEdit.exe", product / "VantorEdit"},
        {"vantoredit.EXE", product / "VantorEdit"},
        {"VantorEdit", product / "VantorEdit"},
        {"Restart_Vantorwick.dll", product / "Restart_Vantorwick.dll"},
        {"Sweep_Closed_Records.exe", product / "Sweep_Closed_Records"},
        {"Notes.exe", std::nullopt},
        {"helper", bin / "helper"},
        {"helper.exe", bin / "helper"},
        {"Missing.exe", std::nullopt},
        {"", std::nullopt},
        {"R:\\sub\\tool.exe", product / "Sub/Tool"},
        {(product / "Restart_Vantorwick").string() + ".dll", product / "Restart_Vantorwick.dll"},
        {(product / "Sub/Tool.exe").string(), product / "Sub/Tool"},
        {"Sub\\helper", std::nullopt},
        {"D:\\Programs\\helper.exe", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveProgram(c.name, product.path()), c.expected) << c.name;
}

TEST_F(ProgramsTest, wordProcessorIsTheSettingElseLowriterElseNothing) {
    {
        // A setting naming a file the test never creates is still returned as given.
        ScopedEnvironment setting("VANTORWICK_WORDPROCESSOR", "/opt/writer/bin/writer");
        EXPECT_EQ(wordProcessor(), fs::path("/opt/writer/bin/writer"));
    }
    ScopedEnvironment noSetting("VANTORWICK_WORDPROCESSOR", std::nullopt);
    EXPECT_EQ(wordProcessor(), std::nullopt);
    // With no setting, a lowriter on PATH is found once it exists.
    writeScript(bin / "lowriter", "");
    EXPECT_EQ(wordProcessor(), bin / "lowriter");
}

}  // namespace
}  // namespace vantor::platform
