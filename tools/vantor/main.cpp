#include <iostream>

#include "tools/vantor/Vantor.h"

int main(int argc, char** argv) {
    return vantor::tools::runVantor({argv + 1, argv + argc}, std::cout, std::cerr);
}
