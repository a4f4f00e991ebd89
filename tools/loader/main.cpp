/*
 * Loader entry point: its first command-line argument (if any), the current folder and the folder
 * of its own executable go to runLoader, whose status becomes the exit status.
 */
#include <filesystem>
#include <iostream>

#include "tools/loader/Loader.h"

int main(int argc, char** argv) {
    std::optional<std::string> given;
    // Only the first argument counts; any further ones are ignored.
    if (argc > 1)
        given = argv[1];
    std::error_code error;
    // If /proc/self/exe cannot be read, an empty path is passed on, and productProgram then skips
    // the search beside this program.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return vantor::tools::runLoader(given, std::filesystem::current_path(), std::cerr,
                                    error ? std::filesystem::path() : self.parent_path());
}
