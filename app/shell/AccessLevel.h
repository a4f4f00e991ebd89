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

inline AccessLevel accessLevelFromArguments(const QStringList& arguments,
                                            const store::AccessLevelTokens& tokens) {
    // arguments[0] is the program itself.
    if (arguments.size() < 2 || arguments[1].isEmpty())
        return AccessLevel::Unrestricted;
    const std::string first = arguments[1].toStdString();
    if (first == tokens.administrator)
        return AccessLevel::Administrator;
    if (first == tokens.restrictedA)
        return AccessLevel::RestrictedA;
    if (first == tokens.restrictedB)
        return AccessLevel::RestrictedB;
    return AccessLevel::Other;
}

// The command line split between Qt and the program. Qt takes options such as
// -platform and -platformpluginpath (which loads code) from the arguments its
// application object gets, so it gets the program name alone; the access
// level and anything else stay the program's.
class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv) {
        for (int i = 0; i < argc; ++i)
            all_ << QString::fromLocal8Bit(argv[i]);
        qtArgv_[0] = argc > 0 ? argv[0] : programName_;
    }
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    // Every argument, the program name first: for accessLevelFromArguments().
    const QStringList& all() const { return all_; }
    // What the application object is built from; they must outlive it.
    int& qtArgc() { return qtArgc_; }
    char** qtArgv() { return qtArgv_; }

private:
    QStringList all_;
    char programName_[14] = "VantorwickApp";
    int qtArgc_ = 1;
    char* qtArgv_[2] = {nullptr, nullptr};
};

}  // namespace vantor::app
