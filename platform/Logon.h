#pragma once
#include <string>

namespace vantor::platform {

// The user's login name: getpwuid() of the real user, else $USER, else "".
std::string logonName();

}  // namespace vantor::platform
