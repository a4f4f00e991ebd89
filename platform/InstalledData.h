#pragma once
// Where an installed product keeps what it shares between drives: the
// programs sit in PREFIX/bin, their data (the spelling dictionary a new
// case gets) in PREFIX/share/vantorwick. A program run from the build
// folder finds no such folder, and a new case then gets no dictionary.

#include <filesystem>

namespace vantor::platform {

// The folder of the running program (from /proc/self/exe).
std::filesystem::path runningProgramFolder();

// PREFIX/share/vantorwick for the program running from PREFIX/bin.
std::filesystem::path installedDataFolder();

}  // namespace vantor::platform
