#pragma once
// vantor new FOLDER --title TITLE: a new, empty case in FOLDER (made when
// missing), as the drive launcher makes one. The access code is asked twice
// on the terminal without echo, never taken from the command line, where
// the process list and the shell's history would keep it.

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vantor::tools {

// Asks for one line, showing `prompt`; nothing when there is no answer.
using CodeAsker = std::function<std::optional<std::string>(const std::string& prompt)>;

// The terminal's asker: without echo when standard input is a terminal;
// else one line of standard input (for scripts that pipe the code in).
std::optional<std::string> askOnTerminal(const std::string& prompt);

// `args` begin with "new". `dataFolder` holds the spelling dictionary the
// case gets. Exit status: 0 made, 1 refused or failed, 2 wrong usage.
int newCaseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CodeAsker& ask, const std::filesystem::path& dataFolder);

}  // namespace vantor::tools
