/*
 * Finds the product's main program and starts it with one access-level argument. runLoader first
 * checks the product folder with productFolderProblem, then looks for the program with
 * productProgram: in the product folder, then beside the loader's own program, then by name alone.
 * It takes the argument from accessLevelArgument, quotes it as a single argument and hands it to
 * the platform launcher. Every failure on the way becomes one line on `err` and exit status 1.
 */
#include "tools/loader/Loader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/Programs.h"
#include "store/WorkingFiles.h"

namespace vantor::tools {

std::optional<std::string> accessLevelArgument(const std::optional<std::string>& given,
                                               const std::filesystem::path& workingFolder) {
    // A given argument wins even when loader.cfg holds another, so "admin" on the command line
    // beats a stored "clerk".
    if (given)
        return given;
    // Whatever store::readSetting yields is passed on as is; when it yields nothing, runLoader
    // launches with an empty parameter.
    return store::readSetting(workingFolder, store::kLoaderCfg);
}

std::optional<std::string> productFolderProblem() {
    const std::filesystem::path folder = platform::productFolder();
    // Zero-initialised so that no stale mode bits are read when stat fails.
    struct stat info {};
    std::string reason;
    // errno is turned into text right after the failed stat, before any other call can change it;
    // a missing folder gives the system's "No such file or directory".
    if (::stat(folder.c_str(), &info) != 0)
        reason = std::strerror(errno);
    else if (!S_ISDIR(info.st_mode))
        reason = "not a folder";
    if (reason.empty())
        return std::nullopt;
    // A set but empty VANTORWICK_R counts as unset, so the message names the bare folder rather
    // than the setting.
    const char* setting = std::getenv("VANTORWICK_R");
    if (setting && *setting)
        return "the product folder VANTORWICK_R=" + folder.string() + " cannot be used: " + reason;
    return "the product folder " + folder.string() + " cannot be used: " + reason;
}

std::optional<std::filesystem::path> productProgram(std::string_view name,
                                                    const std::filesystem::path& programFolder) {
    // First choice: the program in the product folder, as resolveProgram spells it.
    if (auto inProduct =
            platform::resolveProgram((platform::productFolder() / name).string(), {}))
        return inProduct;
    // An empty program folder (its own path could not be read) skips the search beside the running
    // program.
    if (!programFolder.empty()) {
        if (auto beside = platform::resolveProgram((programFolder / name).string(), {}))
            return beside;
    }
    return platform::resolveProgram(name, "/nonexistent");
}

int runLoader(const std::optional<std::string>& given, const std::filesystem::path& workingFolder,
              std::ostream& err, const std::filesystem::path& programFolder) {
    if (auto problem = productFolderProblem()) {
        err << "Vantorwick: " << *problem << '\n';
        return 1;
    }
    // Kept in the ".exe" spelling so that it can be compared with what was found and named in the
    // error message.
    const auto inProduct = platform::productFolder() / "VantorwickApp.exe";
    const std::optional<std::filesystem::path> found =
        productProgram("VantorwickApp.exe", programFolder);
    if (!found) {
        err << "Vantorwick: " << inProduct.parent_path().string()
            << ": the main program VantorwickApp is not in the product folder\n";
        return 1;
    }
    // The system's own spelling when it is there.
    const auto program =
        platform::resolveProgram(inProduct.string(), {}) == found ? inProduct : *found;
    // The launcher may throw; its message becomes the single error line and status 1.
    try {
        // One argument, whatever it holds: blanks must not turn the rest
        // into options of the main program.
        const std::string level = accessLevelArgument(given, workingFolder).value_or("");
        // An empty level is passed as an empty parameter, not as a quoted empty argument, so the
        // main program gets no argument at all.
        platform::launcher().openWith(program.string(),
                                      level.empty() ? level : platform::quoteArgument(level));
    } catch (const std::exception& e) {
        err << "Vantorwick: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace vantor::tools
