#include "tools/restart/Restart.h"

#include <unistd.h>

#include <thread>

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/Programs.h"
#include "tools/loader/Loader.h"

namespace vantor::tools {

ProcessWatch systemProcessWatch() {
    return {platform::listProcesses,
            [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); },
            ::getpid(),
            ::getuid(),
            ::getppid(),
            platform::productFolder()};
}

namespace {

bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (a.lexically_normal() == b.lexically_normal())
        return true;
    std::error_code error;
    const auto realA = std::filesystem::weakly_canonical(a, error);
    const auto realB = error ? a : std::filesystem::weakly_canonical(b, error);
    return !error && realA == realB;
}

bool isAwaited(const platform::ProcessInfo& process) {
    for (std::string_view program : kAwaitedPrograms) {
        if (platform::imageNameMatches(process.image, program))
            return true;
    }
    return false;
}

}  // namespace

bool productStillRunning(const std::vector<platform::ProcessInfo>& processes,
                         const ProcessWatch& watch) {
    for (const auto& process : processes) {
        if (process.pid == watch.self || process.uid != watch.user || !isAwaited(process))
            continue;
        if (process.pid == watch.parent ||
            sameFolder(std::filesystem::path(process.image).parent_path(), watch.productFolder))
            return true;
    }
    return false;
}

bool waitForProductToEnd(const ProcessWatch& watch, std::chrono::milliseconds timeout) {
    std::chrono::milliseconds waited{0};
    while (productStillRunning(watch.listProcesses(), watch)) {
        if (waited >= timeout)
            return false;
        watch.pause(kRestartPoll);
        waited += kRestartPoll;
    }
    return true;
}

int runRestart(const ProcessWatch& watch, std::ostream& err) {
    const std::filesystem::path loader = platform::productFolder() / "Vantorwick.exe";
    waitForProductToEnd(watch);
    if (auto problem = productFolderProblem()) {
        err << "Restart_Vantorwick: " << *problem << '\n';
        return 1;
    }
    if (!platform::resolveProgram(loader.string(), platform::productFolder())) {
        err << "Restart_Vantorwick: " << loader.parent_path().string()
            << ": the loader Vantorwick is not in the product folder\n";
        return 1;
    }
    platform::launcher().runCommandLine(loader.string());
    return 0;
}

}  // namespace vantor::tools
