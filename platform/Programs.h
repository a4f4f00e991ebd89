#pragma once
// Finding the product's and the desktop's programs by the names the system
// uses ("VantorEdit.exe", "Restart_Vantorwick.dll", "explorer.exe").

#include <filesystem>
#include <optional>
#include <string_view>

namespace vantor::platform {

namespace fs = std::filesystem;

// A bare name is looked up in the product folder without regard to case: a
// name with ".exe" or ".dll" as that exact file, else as the same name without
// the extension; then on PATH (the name, then without the extension).
// A name with a folder ("/opt/v/Restart_Vantorwick.dll", "R:\VantorEdit.exe")
// is looked up the same way in that folder only. Only files this user may run
// count; a Windows program file ("MZ" header) left on a drive made on Windows
// is passed over for the program built here. Nothing when nothing is found.
std::optional<fs::path> resolveProgram(std::string_view name, const fs::path& productFolder);

// The program called `name` on PATH, or nothing.
std::optional<fs::path> findOnPath(std::string_view name);

// The word processor that stands in for "wordpad.exe" and "winword.exe":
// $VANTORWICK_WORDPROCESSOR when set (a program, not a command line), else
// lowriter when installed; nothing means "the desktop's default for the file".
std::optional<fs::path> wordProcessor();

}  // namespace vantor::platform
