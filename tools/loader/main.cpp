#include <filesystem>
#include <iostream>

#include "tools/loader/Loader.h"

int main(int argc, char** argv) {
    std::optional<std::string> given;
    if (argc > 1)
        given = argv[1];
    return vantor::tools::runLoader(given, std::filesystem::current_path(), std::cerr);
}
