#pragma once
// The purge programs' message box: a failed or refused run shown as the
// platform's error box would show it, the program's name as caption and the
// file with the reason as text. Only the programs link it; the purge logic
// knows nothing of Qt. Without Qt in the build it shows nothing.

#include <string>
#include <string_view>

namespace vantor::purge {

// Asks through the prompt service; makes the application object when the
// program has none.
void showFailureBox(std::string_view programName, const std::string& message);

}  // namespace vantor::purge
