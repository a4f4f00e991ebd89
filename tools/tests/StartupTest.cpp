/*
 * Drives the restart and the loader without real processes or launches. FakeProcesses hands the
 * restart a scripted sequence of process lists and records pauses instead of sleeping, so a test
 * can count how many polls a wait took. The StartupTest fixture points VANTORWICK_R at a temporary
 * product folder, installs small shell scripts as programs and records every launch. Tests check
 * which processes are awaited, the access level passed on and the exact launch calls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "platform/Launcher.h"
#include "testsupport/RecordingLauncher.h"
#include "store/WorkingFiles.h"
#include "store/tests/StoreTestSupport.h"
#include "tools/loader/Loader.h"
#include "tools/restart/Restart.h"

namespace vantor::tools {
namespace {

using platform::LaunchCall;
using platform::ProcessInfo;
using store::testing::TempFolder;

// The pid and user every fake watch reports as this process and its user.
constexpr pid_t kSelf = 500;
constexpr uid_t kUser = 1000;

// Hands out one process list per look, the last one for ever after.
struct FakeProcesses {
    explicit FakeProcesses(std::vector<std::vector<ProcessInfo>> l) : looks(std::move(l)) {}
    std::vector<std::vector<ProcessInfo>> looks;
    std::size_t next = 0;
    std::vector<std::chrono::milliseconds> pauses;

    ProcessWatch watch(pid_t parent = 1, std::filesystem::path programFolder = {}) {
        // `next` grows on every look while the index stays on the last list, so with three lists
        // the fourth and later looks repeat the third. Product folder and working folder are both
        // "/media/usb".
        return {[this] { return looks[std::min(next++, looks.size() - 1)]; },
                [this](std::chrono::milliseconds ms) { pauses.push_back(ms); },
                kSelf,
                kUser,
                parent,
                "/media/usb",
                "/media/usb",
                std::move(programFolder)};
    }
};

// Images with no working folder or arguments: only the image's folder can tie them to the product.
const ProcessInfo app{700, kUser, "/media/usb/VantorwickApp"};
const ProcessInfo sweep{701, kUser, "/media/usb/Sweep_Deleted_Records"};
const ProcessInfo otherUsersApp{702, 1001, "/media/usb/VantorwickApp"};
// Its image is in the product folder, but its name is not in kAwaitedPrograms, so it is never
// waited for.
const ProcessInfo editor{703, kUser, "/media/usb/VantorEdit"};
// The restart's own pid, which isProductProcess always skips.
const ProcessInfo itself{kSelf, kUser, "/media/usb/Restart_Vantorwick"};

TEST(RestartWait, waitsUntilTheMainProgramAndThePurgeToolsHaveEnded) {
    // Looks 1 to 3 each show an awaited program and are followed by a pause; look 4 holds only the
    // editor and the restart itself, so the wait ends after 3 pauses and 4 looks.
    FakeProcesses fake{{{app, sweep, editor}, {sweep, editor}, {sweep}, {editor, itself}}};
    EXPECT_TRUE(waitForProductToEnd(fake.watch()));
    EXPECT_EQ(fake.pauses.size(), 3u);
    EXPECT_EQ(fake.next, 4u);
}

// A second case open from another drive keeps running: waiting for it would
// stall every restart for the whole timeout.
TEST(RestartWait, waitsOnlyForTheProgramsOfItsOwnProductFolderOrItsParent) {
    // Images in another folder, with no working folder and a parent of 1, so neither is awaited.
    const ProcessInfo otherCase{710, kUser, "/media/other/VantorwickApp"};
    const ProcessInfo otherSweep{711, kUser, "/media/other/Sweep_Closed_Records"};
    FakeProcesses fake{{{otherCase, otherSweep, app}, {otherCase, otherSweep}}};
    EXPECT_TRUE(waitForProductToEnd(fake.watch()));
    EXPECT_EQ(fake.pauses.size(), 1u);

    // Started by the other folder's main program: that one is awaited.
    FakeProcesses started{{{otherCase, app}, {otherCase}, {}}};
    // With 710 as the parent, that program is awaited: two looks with it, then an empty list, so
    // two pauses.
    EXPECT_TRUE(waitForProductToEnd(started.watch(otherCase.pid)));
    EXPECT_EQ(started.pauses.size(), 2u);

    // A parent that is not one of the product's programs (a shell) is not.
    const ProcessInfo shell{720, kUser, "/usr/bin/bash"};
    FakeProcesses byHand{{{shell}}};
    // The parent is not an awaited name, so the first look already ends the wait.
    EXPECT_TRUE(waitForProductToEnd(byHand.watch(shell.pid)));
    EXPECT_TRUE(byHand.pauses.empty());
}

// On a demo drive or an installed system the programs are links or live
// elsewhere: /proc/PID/exe names the file linked to. The main program is
// known by the name it was started under and the folder it works in.
TEST(RestartWait, programsStartedThroughLinksAreKnownByNameAndWorkingFolder) {
    // The images lie outside the product folder; the working folder "/media/usb" and the names
    // they were started under make them awaited.
    const ProcessInfo linked{730, kUser, "/opt/vantorwick/build/bin/VantorwickApp", "/media/usb",
                             {"/media/usb/VantorwickApp.exe", "3bzmoeltrai"}};
    const ProcessInfo installed{731, kUser, "/usr/local/bin/VantorwickApp", "/media/usb",
                                {"VantorwickApp"}};
    const ProcessInfo renamedLink{732, kUser, "/opt/vantorwick/build/bin/vantorwick-main",
                                  "/media/usb", {"/media/usb/VantorwickApp.exe"}};
    for (const ProcessInfo& main : {linked, installed, renamedLink}) {
        SCOPED_TRACE(main.image);
        // Each shape of main program is awaited for two looks, then the empty list ends the wait.
        FakeProcesses fake{{{main}, {main}, {}}};
        EXPECT_TRUE(waitForProductToEnd(fake.watch()));
        EXPECT_EQ(fake.pauses.size(), 2u);
    }

    // The same programs working on another case, and others in this folder, are not awaited.
    const ProcessInfo otherCase{733, kUser, "/usr/local/bin/VantorwickApp", "/media/other",
                                {"VantorwickApp"}};
    const ProcessInfo shellHere{734, kUser, "/usr/bin/bash", "/media/usb", {"bash"}};
    // The main program works in another folder, and the shell in this folder is not an awaited
    // name, so nothing is awaited.
    FakeProcesses fake{{{otherCase, shellHere}}};
    EXPECT_TRUE(waitForProductToEnd(fake.watch()));
    EXPECT_TRUE(fake.pauses.empty());
}

TEST(RestartWait, theAccessLevelIsTheMainProgramsFirstArgument) {
    const ProcessInfo admin{740, kUser, "/opt/bin/VantorwickApp", "/media/usb",
                            {"VantorwickApp.exe", "3bzmoeltrai"}};
    const ProcessInfo bare{741, kUser, "/opt/bin/VantorwickApp", "/media/usb", {"VantorwickApp"}};
    const ProcessInfo otherCase{742, kUser, "/opt/bin/VantorwickApp", "/media/other",
                               {"VantorwickApp", "other-level"}};
    const ProcessInfo sweepWithArgument{743, kUser, "/media/usb/Sweep_Deleted_Records",
                                        "/media/usb", {"Sweep_Deleted_Records", "x"}};
    FakeProcesses fake{{}};
    const ProcessWatch watch = fake.watch();
    // otherCase is no product process here, and the purge tool is not the main program, so admin's
    // first argument is the one returned.
    EXPECT_EQ(accessLevelOfMainProgram({otherCase, sweepWithArgument, admin}, watch),
              "3bzmoeltrai");
    // The main program has no argument, and the other two are passed over as above.
    EXPECT_EQ(accessLevelOfMainProgram({bare, otherCase, sweepWithArgument}, watch), std::nullopt);
}

TEST(RestartWait, otherUsersProgramsAndItselfAreNotWaitedFor) {
    FakeProcesses fake{{{otherUsersApp, editor, itself}}};
    EXPECT_TRUE(waitForProductToEnd(fake.watch()));
    EXPECT_TRUE(fake.pauses.empty());
}

TEST(RestartWait, givesUpAfterTheTimeout) {
    // Only one list, so the main program is seen on every look.
    FakeProcesses fake{{{app}}};
    EXPECT_FALSE(waitForProductToEnd(fake.watch(), std::chrono::milliseconds(1000)));
    std::chrono::milliseconds waited{0};
    for (auto pause : fake.pauses)
        waited += pause;
    // A 1000 ms timeout spent as ten 100 ms pauses.
    EXPECT_EQ(waited, std::chrono::milliseconds(1000));
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("VANTORWICK_R", product.path().c_str(), 1);
        platform::setLauncher(&launcher);
    }
    void TearDown() override {
        ::unsetenv("VANTORWICK_R");
        platform::setLauncher(nullptr);
    }
    void install(const char* program) {
        // A script with no ".exe"; the launch records below still name the product folder's ".exe"
        // spelling of it.
        store::testing::writeBytes(product / program, "#!/bin/sh\nexit 0\n");
        ::chmod((product / program).c_str(), 0755);
    }

    TempFolder product;
    TempFolder working;
    platform::RecordingLauncher launcher;
    std::ostringstream err;
};

TEST_F(StartupTest, restartStartsTheLoaderFromTheProductFolderOnceTheProductHasEnded) {
    install("Vantorwick");
    // Main program seen once, then gone: one pause.
    FakeProcesses fake{{{app}, {}}};
    EXPECT_EQ(runRestart(fake.watch(), err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(fake.pauses.size(), 1u);
    ASSERT_EQ(launcher.calls.size(), 1u);
    // The main program had no arguments, so the loader is started with no argument.
    EXPECT_EQ(launcher.calls[0], (LaunchCall{LaunchCall::Kind::CommandLine,
                                             (product / "Vantorwick.exe").string(), ""}));
}

TEST_F(StartupTest, restartPassesTheMainProgramsAccessLevelToTheLoader) {
    install("Vantorwick");
    const ProcessInfo admin{750, kUser, "/opt/bin/VantorwickApp", "/media/usb",
                            {"/media/usb/VantorwickApp.exe", "3bzmoeltrai -x"}};
    FakeProcesses fake{{{admin}, {admin}, {}}};
    EXPECT_EQ(runRestart(fake.watch(), err), 0);
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].kind, LaunchCall::Kind::OpenWith);
    EXPECT_EQ(launcher.calls[0].program, (product / "Vantorwick.exe").string());
    // One argument, whatever it holds.
    EXPECT_EQ(platform::splitCommandLine("loader " + launcher.calls[0].parameter),
              (std::vector<std::string>{"loader", "3bzmoeltrai -x"}));
}

// An installed system: the drive holds the data, the programs sit together
// elsewhere.
TEST_F(StartupTest, restartAndLoaderFindTheProgramsBesideThemselves) {
    TempFolder programs;
    for (const char* program : {"Vantorwick", "VantorwickApp"}) {
        store::testing::writeBytes(programs / program, "#!/bin/sh\nexit 0\n");
        ::chmod((programs / program).c_str(), 0755);
    }
    // Empty product folder, so both tools find their programs beside them and launch the paths
    // found, which have no ".exe".
    FakeProcesses fake{{{}}};
    EXPECT_EQ(runRestart(fake.watch(1, programs.path()), err), 0);
    EXPECT_EQ(runLoader(std::string("admin"), working.path(), err, programs.path()), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(launcher.calls,
              (std::vector<LaunchCall>{
                  {LaunchCall::Kind::CommandLine, (programs / "Vantorwick").string(), ""},
                  {LaunchCall::Kind::OpenWith, (programs / "VantorwickApp").string(), "admin"}}));
}

TEST_F(StartupTest, restartWithoutALoaderSaysSoInOneLine) {
    FakeProcesses fake{{{}}};
    // The product folder exists but holds no loader: status 1, one line naming the folder, no
    // launch.
    EXPECT_EQ(runRestart(fake.watch(), err), 1);
    const std::string error = err.str();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(err.str().find(product.path().string()), std::string::npos) << err.str();
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(StartupTest, loaderPassesItsArgumentElseTheSettingElseNothing) {
    install("VantorwickApp");
    const std::string app = (product / "VantorwickApp.exe").string();

    // The given argument, then the setting, then the given argument over the setting, then nothing
    // once the setting file is gone.
    EXPECT_EQ(runLoader(std::string("admin"), working.path(), err), 0);
    store::writeSetting(working.path(), store::kLoaderCfg, "clerk");
    EXPECT_EQ(runLoader(std::nullopt, working.path(), err), 0);
    EXPECT_EQ(runLoader(std::string("admin"), working.path(), err), 0);
    std::filesystem::remove(working / "loader.cfg");
    EXPECT_EQ(runLoader(std::nullopt, working.path(), err), 0);

    EXPECT_EQ(launcher.calls, (std::vector<LaunchCall>{
                                  {LaunchCall::Kind::OpenWith, app, "admin"},
                                  {LaunchCall::Kind::OpenWith, app, "clerk"},
                                  {LaunchCall::Kind::OpenWith, app, "admin"},
                                  {LaunchCall::Kind::OpenWith, app, ""},
                              }));
    EXPECT_EQ(err.str(), "");
}

TEST_F(StartupTest, aMissingProductFolderIsNamedAsTheSettingThatGaveIt) {
    ::setenv("VANTORWICK_R", (product / "gone").c_str(), 1);
    FakeProcesses fake{{{}}};
    EXPECT_EQ(runRestart(fake.watch(), err), 1);
    EXPECT_EQ(runLoader(std::string("admin"), working.path(), err), 1);
    const std::string expected = "the product folder VANTORWICK_R=" + (product / "gone").string() +
                                 " cannot be used: No such file or directory\n";
    // Both tools fail before any launch with the same message, naming the setting and stat's error
    // text.
    EXPECT_EQ(err.str(), "Restart_Vantorwick: " + expected + "Vantorwick: " + expected);
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(StartupTest, loaderPassesItsArgumentWholeWhateverItHolds) {
    install("VantorwickApp");
    // Levels with blanks, quotes, a trailing backslash and words that look like options.
    for (const std::string level : {"3bzmoeltrai -platform x", "a \"b\" -platformpluginpath c\\"}) {
        SCOPED_TRACE(level);
        launcher.calls.clear();
        // Once given on the command line, once read from loader.cfg; both must come through whole.
        EXPECT_EQ(runLoader(level, working.path(), err), 0);
        store::writeSetting(working.path(), store::kLoaderCfg, level);
        EXPECT_EQ(runLoader(std::nullopt, working.path(), err), 0);
        ASSERT_EQ(launcher.calls.size(), 2u);
        for (const auto& call : launcher.calls) {
            EXPECT_EQ(platform::splitCommandLine("app " + call.parameter),
                      (std::vector<std::string>{"app", level}));
        }
    }
}

TEST_F(StartupTest, loaderWithoutTheMainProgramSaysSoInOneLine) {
    // Nothing installed in the product folder: status 1, one line naming the main program, no
    // launch.
    EXPECT_EQ(runLoader(std::nullopt, working.path(), err), 1);
    const std::string error = err.str();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(err.str().find("VantorwickApp"), std::string::npos);
    EXPECT_TRUE(launcher.calls.empty());
}

}  // namespace
}  // namespace vantor::tools
