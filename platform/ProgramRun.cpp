/*
 * Runs a found program as a child with no shell, keeps the tail of what it writes on standard
 * error and waits for its exit status. runAndWait goes through a runner kept in a function-local
 * static; while that runner is empty, runProgramAndWait does the work, so setting an empty one
 * restores it.
 */
#include "platform/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Paths.h"
#include "platform/Programs.h"

extern char** environ;

namespace vantor::platform {
namespace {

ProgramRunner& runner() {
    static ProgramRunner current;
    return current;
}

constexpr std::size_t kKeptErrorOutput = 4096;

}  // namespace

ProgramResult runProgramAndWait(const std::string& program,
                                const std::vector<std::string>& arguments) {
    ProgramResult result;
    const auto path = resolveProgram(program, productFolder());
    if (!path)
        return result;

    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of the program; only the dup2 copy on standard error survives
    // exec, so the child holds no stray copy of the write end.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    // argv[0] is the resolved path, and argv points into these strings, so words must outlive the
    // spawn.
    std::vector<std::string> words{path->string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, path->c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // The parent's write end is closed just before, whether or not the spawn worked: read below
    // sees end of file only once every writer has closed.
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return result;
    }
    result.started = true;
    char buffer[1024];
    while (true) {
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.errorOutput.append(buffer, static_cast<std::size_t>(n));
        // Keeps the last 4096 bytes: at 5120 bytes the first 1024 are erased.
        if (result.errorOutput.size() > kKeptErrorOutput)
            result.errorOutput.erase(0, result.errorOutput.size() - kKeptErrorOutput);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal reports -1, the same value a program that never started keeps.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ProgramResult runAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    return runner() ? runner()(program, arguments) : runProgramAndWait(program, arguments);
}

void setProgramRunner(ProgramRunner replacement) {
    runner() = std::move(replacement);
}

}  // namespace vantor::platform
