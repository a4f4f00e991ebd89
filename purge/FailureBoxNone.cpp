#include "purge/FailureBox.h"

namespace vantor::purge {

// A build without Qt has no box to show: standard error and the exit status
// carry the failure.
void showFailureBox(std::string_view, const std::string&) {}

}  // namespace vantor::purge
