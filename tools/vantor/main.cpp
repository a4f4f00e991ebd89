#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/vantor/Vantor.h"

namespace {

// "vantor search" is the keyword search program beside this one, which needs
// the notes reader and so lives outside this Qt-free tool.
int runSearch(int argc, char** argv) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string program = (self.parent_path() / "vantor-search").string();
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
        return runSearch(argc, argv);
    return vantor::tools::runVantor({argv + 1, argv + argc}, std::cout, std::cerr);
}
