#include "tools/loader/Loader.h"

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/Programs.h"
#include "store/WorkingFiles.h"

namespace vantor::tools {

std::optional<std::string> accessLevelArgument(const std::optional<std::string>& given,
                                               const std::filesystem::path& workingFolder) {
    if (given)
        return given;
    return store::readSetting(workingFolder, store::kLoaderCfg);
}

int runLoader(const std::optional<std::string>& given, const std::filesystem::path& workingFolder,
              std::ostream& err) {
    const auto program = platform::productFolder() / "VantorwickApp.exe";
    if (!platform::resolveProgram(program.string(), platform::productFolder())) {
        err << "Vantorwick: " << program.parent_path().string()
            << ": the main program VantorwickApp is not in the product folder\n";
        return 1;
    }
    try {
        // One argument, whatever it holds: blanks must not turn the rest
        // into options of the main program.
        const std::string level = accessLevelArgument(given, workingFolder).value_or("");
        platform::launcher().openWith(program.string(),
                                      level.empty() ? level : platform::quoteArgument(level));
    } catch (const std::exception& e) {
        err << "Vantorwick: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace vantor::tools
