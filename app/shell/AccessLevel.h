#pragma once
// The start mode of the main program, from its first command-line argument.
// The tokens are settings (access_levels.cfg) whose defaults are the
// documented values; they are compared exactly, letter case included.

#include <QString>
#include <QStringList>

#include "store/WorkingFiles.h"

namespace vantor::app {

enum class AccessLevel {
    Unrestricted,   // no argument: editing controls enabled at start
    RestrictedA,    // editing controls disabled at start
    RestrictedB,    // editing controls disabled at start
    Administrator,  // creation controls, title changes, admin commands
    Other,          // any other text: as the restricted levels
};

inline AccessLevel accessLevelFromArguments(const QStringList& arguments, const store::AccessLevelTokens& tokens) {
    // arguments[0] is the program itself.
    if (arguments.size() < 2 || arguments[1].isEmpty()) return AccessLevel::Unrestricted;
    const std::string first = arguments[1].toStdString();
    if (first == tokens.administrator) return AccessLevel::Administrator;
    if (first == tokens.restrictedA) return AccessLevel::RestrictedA;
    if (first == tokens.restrictedB) return AccessLevel::RestrictedB;
    return AccessLevel::Other;
}

}  // namespace vantor::app
