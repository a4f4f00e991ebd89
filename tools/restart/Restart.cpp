/*
 * Waits for the product's programs to end and then starts the loader. systemProcessWatch packs the
 * real process listing, a sleeping pause and this process's identity and folders into a
 * ProcessWatch, and every other function reads only that, so tests can script processes and
 * pauses. isProductProcess decides which listed processes are awaited. waitForProductToEnd polls
 * with it. runRestart notes the main program's access level during that wait, then checks the
 * product folder, finds the loader and launches it.
 */
#include "tools/restart/Restart.h"

#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/Programs.h"
#include "tools/loader/Loader.h"

namespace vantor::tools {

namespace {
// An empty path when the link cannot be read; productProgram then looks only in the product folder
// and by name.
std::filesystem::path ownProgramFolder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}
}  // namespace

// Every field is read once, here, so the whole wait works from one snapshot of who and where this
// process is.
ProcessWatch systemProcessWatch() {
    return {platform::listProcesses,
            [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); },
            ::getpid(),
            ::getuid(),
            ::getppid(),
            platform::productFolder(),
            std::filesystem::current_path(),
            ownProgramFolder()};
}

namespace {

// A cheap textual comparison first; only when it fails are links resolved with weakly_canonical.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (a.lexically_normal() == b.lexically_normal())
        return true;
    std::error_code error;
    const auto realA = std::filesystem::weakly_canonical(a, error);
    // If resolving `a` failed, `error` stays set and the result is false; any resolution error
    // means "not the same folder".
    const auto realB = error ? a : std::filesystem::weakly_canonical(b, error);
    return !error && realA == realB;
}

bool goesBy(const platform::ProcessInfo& process, std::string_view program) {
    // A process counts if any of the names platform::programNames gives for it matches; this lets
    // the name a program was started under count, not only the file its image points to.
    for (const std::string& name : platform::programNames(process)) {
        if (platform::imageNameMatches(name, program))
            return true;
    }
    return false;
}

bool isAwaited(const platform::ProcessInfo& process) {
    for (std::string_view program : kAwaitedPrograms) {
        if (goesBy(process, program))
            return true;
    }
    return false;
}

}  // namespace

bool isProductProcess(const platform::ProcessInfo& process, const ProcessWatch& watch) {
    // Itself, other users' processes and programs outside kAwaitedPrograms are never awaited,
    // whatever their folder.
    if (process.pid == watch.self || process.uid != watch.user || !isAwaited(process))
        return false;
    // Any one tie is enough: being the parent, sharing this working folder (only when both are
    // known), or having an image in the product folder. A main program of another case is awaited
    // only in the first case.
    return process.pid == watch.parent ||
           (!process.workingFolder.empty() && !watch.workingFolder.empty() &&
            sameFolder(process.workingFolder, watch.workingFolder)) ||
           sameFolder(std::filesystem::path(process.image).parent_path(), watch.productFolder);
}

bool productStillRunning(const std::vector<platform::ProcessInfo>& processes,
                         const ProcessWatch& watch) {
    return std::any_of(processes.begin(), processes.end(),
                       [&](const auto& process) { return isProductProcess(process, watch); });
}

// Scans in list order and returns the first match: an awaited product process that goes by the
// main program's name (kAwaitedPrograms[0]) and has a non-empty first argument. A purge tool's
// argument is never taken.
std::optional<std::string> accessLevelOfMainProgram(
    const std::vector<platform::ProcessInfo>& processes, const ProcessWatch& watch) {
    for (const auto& process : processes) {
        if (isProductProcess(process, watch) && goesBy(process, kAwaitedPrograms[0]) &&
            process.arguments.size() >= 2 && !process.arguments[1].empty())
            return process.arguments[1];
    }
    return std::nullopt;
}

// Each round looks first and checks the time after, so a 1000 ms timeout with 100 ms polls gives
// ten pauses and eleven looks. A zero timeout gives one look and no pause. The time is counted
// from the pauses asked for, not from a clock.
bool waitForProductToEnd(
    const ProcessWatch& watch, std::chrono::milliseconds timeout,
    const std::function<void(const std::vector<platform::ProcessInfo>&)>& onLook) {
    std::chrono::milliseconds waited{0};
    while (true) {
        const std::vector<platform::ProcessInfo> processes = watch.listProcesses();
        // Called before the check, so the caller sees even the last list, the one taken when
        // everything has ended.
        if (onLook)
            onLook(processes);
        if (!productStillRunning(processes, watch))
            return true;
        if (waited >= timeout)
            return false;
        watch.pause(kRestartPoll);
        waited += kRestartPoll;
    }
}

// The wait's result is ignored: after a timeout the loader is started all the same.
int runRestart(const ProcessWatch& watch, std::ostream& err) {
    // Read while the main program still runs: once it has gone, so has its
    // command line.
    std::optional<std::string> level;
    // Only the first look that shows the level sets it; later looks, taken as the main program
    // goes away, cannot clear it.
    waitForProductToEnd(watch, kRestartTimeout, [&](const auto& processes) {
        if (!level)
            level = accessLevelOfMainProgram(processes, watch);
    });
    // Checked after the wait, so a problem is reported only once the product has ended.
    if (auto problem = productFolderProblem()) {
        err << "Restart_Vantorwick: " << *problem << '\n';
        return 1;
    }
    const std::optional<std::filesystem::path> loader =
        productProgram("Vantorwick.exe", watch.programFolder);
    if (!loader) {
        err << "Restart_Vantorwick: " << platform::productFolder().string()
            << ": the loader Vantorwick is not in the product folder\n";
        return 1;
    }
    const std::string inProduct = (platform::productFolder() / "Vantorwick.exe").string();
    // Same choice of spelling as runLoader: the product-folder ".exe" name when it resolves to the
    // same file that was found.
    const bool fromProduct = platform::resolveProgram(inProduct, {}) == loader;
    const std::string program = fromProduct ? inProduct : loader->string();
    // With a level the loader gets it as one quoted argument; without one it is started with no
    // argument at all.
    if (level)
        platform::launcher().openWith(program, platform::quoteArgument(*level));
    else
        platform::launcher().runCommandLine(program);
    return 0;
}

}  // namespace vantor::tools
