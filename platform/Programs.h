#pragma once
// Finding the product's and the desktop's programs by the names the system
// uses ("VantorEdit.exe", "Restart_Vantorwick.dll", "explorer.exe").

#include <filesystem>
#include <optional>
#include <string_view>

namespace vantor::platform {

namespace fs = std::filesystem;

// A name with ".exe" or ".dll" is that exact file in the product folder, else
// the same name without the extension there, else (bare names) on PATH.
// A name with a folder is taken as it stands. Nothing when nothing is found.
std::optional<fs::path> resolveProgram(std::string_view name, const fs::path& productFolder);

// The word processor that stands in for "wordpad.exe" and "winword.exe":
// $VANTORWICK_WORDPROCESSOR when set, else lowriter when installed; nothing
// means "the desktop's default for the file".
std::optional<fs::path> wordProcessor();

}  // namespace vantor::platform
