/*
 * Restart entry point: runs the restart on the real system's processes and reports to standard
 * error.
 */
#include <iostream>

#include "tools/restart/Restart.h"

int main() {
    return vantor::tools::runRestart(vantor::tools::systemProcessWatch(), std::cerr);
}
