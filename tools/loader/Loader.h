#pragma once
// Vantorwick, the product's loader: starts the main program VantorwickApp
// from the product folder with the access-level argument it was given, or
// else the one kept in loader.cfg in the working folder, or with none. The
// purge tools and the restart program start it; people may too.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace vantor::tools {

// The argument the main program gets: the loader's own, else line 1 of
// loader.cfg in `workingFolder`, else nothing.
std::optional<std::string> accessLevelArgument(const std::optional<std::string>& given,
                                               const std::filesystem::path& workingFolder);

// Why the product folder cannot be used (missing, not a folder, no access),
// naming VANTORWICK_R when the folder comes from it; nothing when it can.
std::optional<std::string> productFolderProblem();

// The product's program `name` ("VantorwickApp.exe"): in the product folder
// as the system has it, else beside `programFolder` (an installed system keeps
// the programs together, away from the drive), else on PATH.
std::optional<std::filesystem::path> productProgram(std::string_view name,
                                                    const std::filesystem::path& programFolder);

// Starts VantorwickApp detached (found by productProgram). A missing main
// program is one line on `err` and exit status 1; success prints nothing and
// returns 0.
int runLoader(const std::optional<std::string>& given, const std::filesystem::path& workingFolder,
              std::ostream& err, const std::filesystem::path& programFolder = {});

}  // namespace vantor::tools
