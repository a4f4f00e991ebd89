/*
 * Maps program names as the system writes them to a file that can run here. A bare name is looked
 * up without regard to case in the product folder, then on PATH, dropping a trailing .exe or .dll
 * when the exact name is not there; a name with a folder part is looked up in that folder only.
 * Every candidate must pass isRunnable: a regular file this user may execute whose first two bytes
 * are not "MZ".
 */
#include "platform/Programs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Paths.h"

namespace vantor::platform {

namespace {

bool isWindowsProgramFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char magic[2] = {};
    ssize_t got = ::read(fd, magic, sizeof magic);
    ::close(fd);
    return got == 2 && magic[0] == 'M' && magic[1] == 'Z';
}

bool isRunnable(const fs::path& file) {
    struct stat info {};
    // stat follows links, so a link to a runnable regular file counts.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return ::access(file.c_str(), X_OK) == 0 && !isWindowsProgramFile(file);
}

// "Name.exe" -> "Name"; names without a Windows program extension: nothing.
std::optional<std::string> withoutProgramExtension(std::string_view name) {
    // Longer than four, so ".exe" alone stays as it is; "A.DLL" gives "A".
    if (name.size() > 4) {
        std::string_view extension = name.substr(name.size() - 4);
        if (equalsIgnoringCase(extension, ".exe") || equalsIgnoringCase(extension, ".dll"))
            return std::string(name.substr(0, name.size() - 4));
    }
    return std::nullopt;
}

std::optional<fs::path> findInFolder(const fs::path& folder, std::string_view name) {
    // For "VantorEdit.exe" the exact name is tried first, then "VantorEdit".
    if (auto exact = findEntryIgnoringCase(folder, name); exact && isRunnable(*exact))
        return exact;
    if (auto stem = withoutProgramExtension(name)) {
        if (auto bare = findEntryIgnoringCase(folder, *stem); bare && isRunnable(*bare))
            return bare;
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> findOnPath(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos)
        return std::nullopt;
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to the standard folders; a set but empty one searches nothing.
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        size_t colon = folders.find(':');
        std::string_view folder = folders.substr(0, colon);
        // An empty entry is the current folder; PATH lookup here never uses it.
        if (!folder.empty()) {
            fs::path candidate = fs::path(std::string(folder)) / std::string(name);
            if (isRunnable(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            return std::nullopt;
        // "a::b" is walked as "a", "", "b"; the entry after the last colon ends the loop.
        folders.remove_prefix(colon + 1);
    }
}

std::optional<fs::path> resolveProgram(std::string_view name, const fs::path& productFolder) {
    if (name.empty())
        return std::nullopt;
    bool hasFolder =
        name.find_first_of("/\\") != std::string_view::npos || (name.size() >= 2 && name[1] == ':');
    if (hasFolder) {
        fs::path written = resolveSystemPath(name, productFolder);
        return findInFolder(written.parent_path(), written.filename().string());
    }
    if (auto local = findInFolder(productFolder, name))
        return local;
    // The product folder wins over PATH; on PATH the full name is tried before the stripped one.
    if (auto onPath = findOnPath(name))
        return onPath;
    if (auto stem = withoutProgramExtension(name))
        return findOnPath(*stem);
    return std::nullopt;
}

std::optional<fs::path> wordProcessor() {
    const char* configured = std::getenv("VANTORWICK_WORDPROCESSOR");
    // A set value is returned without checking that it exists or can run.
    if (configured && *configured)
        return fs::path(configured);
    return findOnPath("lowriter");
}

}  // namespace vantor::platform
