/*
 * Tests the process helpers: how an image path is matched against a program name, and which
 * processes are chosen to end from a table. It also checks what listProcesses reports for this
 * process, and that real processes are ended by SIGTERM when their file name matches.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/Paths.h"
#include "platform/Processes.h"
#include "platform/tests/TestSupport.h"

// The test's own environment is handed to each spawned copy.
extern char** environ;

namespace vantor::platform {
namespace {

using test::TempFolder;

// Only the last component counts, compared ignoring case with an optional .exe on either side, and
// a backslash splits components too. A longer name or a matching folder name does not match, and
// an empty name or a bare .exe matches nothing.
TEST(ProcessesTest, imageMatchesByFileNameIgnoringCaseAndExe) {
    struct Case {
        const char* image;
        const char* wanted;
        bool matches;
    } cases[] = {
        {"/opt/vantorwick/VantorwickApp", "VantorwickApp.exe", true},
        {"/opt/vantorwick/VANTORWICKAPP.EXE", "vantorwickapp.exe", true},
        {"/media/usb/vantorwickapp", "VANTORWICKAPP", true},
        {"R:\\VantorwickApp.exe", "vantorwickapp.EXE", true},
        {"/opt/vantorwick/VantorwickApp", "/opt/vantorwick/VantorwickApp.exe", true},
        {"/opt/vantorwick/VantorwickApp2", "VantorwickApp.exe", false},
        {"/opt/vantorwick/VantorwickApp", "Vantorwick.exe", false},
        {"/opt/VantorwickApp/other", "VantorwickApp.exe", false},
        {"/opt/vantorwick/Sweep_Deleted_Records", "Sweep_Deleted_Records.exe", true},
        {"/opt/vantorwick/VantorwickApp", "", false},
        {"/opt/vantorwick/VantorwickApp", ".exe", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageNameMatches(c.image, c.wanted), c.matches) << c.image << " / " << c.wanted;
}

TEST(ProcessesTest, choosesTheUsersMatchingProcessesButNeverItself) {
    std::vector<ProcessInfo> table{
        {10, 1000, "/opt/v/VantorwickApp"}, {11, 1000, "/usb/VANTORWICKAPP.EXE"},
        {12, 1001, "/opt/v/VantorwickApp"}, {13, 1000, "/opt/v/VantorEdit"},
        {14, 1000, "/opt/v/VantorwickApp"},
    };
    // 10 and 11 are chosen in table order; 12 belongs to another user, 13 runs another program and
    // 14 is the caller itself.
    EXPECT_EQ(processesToEnd(table, "vantorwickapp.exe", 14, 1000), (std::vector<pid_t>{10, 11}));
    EXPECT_TRUE(processesToEnd(table, "Notepad.exe", 14, 1000).empty());
}

TEST(ProcessesTest, listShowsThisProcessWithItsProgramFile) {
    auto processes = listProcesses();
    auto self = std::find_if(processes.begin(), processes.end(),
                             [](const ProcessInfo& p) { return p.pid == ::getpid(); });
    ASSERT_NE(self, processes.end());
    EXPECT_EQ(self->uid, ::getuid());
    EXPECT_EQ(self->image, fs::read_symlink("/proc/self/exe").string());
}

// Real processes: copies of sleep under names no other process carries.
class TerminateTest : public ::testing::Test {
protected:
    // Copies sleep under the given name so the new process's image carries it, runs it for 60
    // seconds and records its pid for TearDown.
    pid_t start(const fs::path& program) {
        fs::create_directories(program.parent_path());
        fs::copy_file("/bin/sleep", program);
        fs::permissions(program, fs::perms::owner_all);
        std::string path = program.string();
        std::string seconds = "60";
        char* argv[] = {path.data(), seconds.data(), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
        started.push_back(pid);
        return pid;
    }
    // Kills and reaps every copy a test left running, so none outlives the test.
    void TearDown() override {
        for (pid_t pid : started) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // True only when this child is reaped and died of SIGTERM, which shows how terminate ends
    // processes.
    static bool endedBySigterm(pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) &&
               WTERMSIG(status) == SIGTERM;
    }

    TempFolder folder;
    // Carrying the test's pid keeps the name apart from processes of other runs.
    std::string name = "VantorTestProc" + std::to_string(::getpid());
    std::vector<pid_t> started;
};

TEST_F(TerminateTest, endsEveryCopyWhateverItsCaseAndFolder) {
    pid_t first = start(folder / "a" / name);
    pid_t second = start(folder / "b" / (upperCase(name) + ".EXE"));
    pid_t other = start(folder / "c" / (name + "x"));

    EXPECT_TRUE(terminateProcessesByImageName(name + ".exe"));
    EXPECT_TRUE(endedBySigterm(first));
    EXPECT_TRUE(endedBySigterm(second));
    // WNOHANG returning 0 means the child is still running.
    EXPECT_EQ(::waitpid(other, nullptr, WNOHANG), 0) << "a longer name is another program";

    // Nothing matching is left, so the second call reports false.
    EXPECT_FALSE(terminateProcessesByImageName(name + ".exe"));
    EXPECT_EQ(::waitpid(other, nullptr, WNOHANG), 0);
}

TEST_F(TerminateTest, noMatchingProcessGivesFalse) {
    EXPECT_FALSE(terminateProcessesByImageName("NoSuchProgram" + name + ".exe"));
    EXPECT_FALSE(terminateProcessesByImageName(""));
}

}  // namespace
}  // namespace vantor::platform
