/*
 * Locates the running program's folder and the shared data folder beside its bin folder.
 */
#include "platform/InstalledData.h"

#include <system_error>

namespace vantor::platform {

std::filesystem::path runningProgramFolder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    // An unreadable link gives an empty path, so installedDataFolder then yields the relative
    // "share/vantorwick".
    return error ? std::filesystem::path() : self.parent_path();
}

std::filesystem::path installedDataFolder() {
    return runningProgramFolder().parent_path() / "share" / "vantorwick";
}

}  // namespace vantor::platform
