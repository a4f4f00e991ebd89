#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/vantor/Vantor.h"

namespace {

// "vantor search" and "vantor summary" are the programs beside this one
// (vantor-search, vantor-summary), which need the notes reader and so live
// outside this Qt-free tool; they get the arguments after the command.
int handOver(const char* name, int argc, char** argv) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string program = (self.parent_path() / name).string();
    std::vector<char*> arguments{const_cast<char*>(program.c_str())};
    for (int i = 2; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execv(program.c_str(), arguments.data());
    std::cerr << "vantor: cannot start " << program << ": " << std::strerror(errno) << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "search")
        return handOver("vantor-search", argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "summary")
        return handOver("vantor-summary", argc, argv);
    return vantor::tools::runVantor({argv + 1, argv + argc}, std::cout, std::cerr);
}
