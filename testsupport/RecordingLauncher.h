#pragma once
// A launcher that starts nothing and keeps every request, for tests.

#include <map>
#include <string>
#include <vector>

#include "platform/Launcher.h"

namespace vantor::platform {

struct LaunchCall {
    enum class Kind { CommandLine, OpenWith, ShowInFolder, Print };
    Kind kind;
    std::string program;    // the command line, the program, or empty
    std::string parameter;  // the parameter or document, or empty
    bool operator==(const LaunchCall&) const = default;
};

class RecordingLauncher : public Launcher {
public:
    void runCommandLine(const std::string& commandLine) override;
    void openWith(const std::string& program, const std::string& parameter) override;
    void showInFolder(const std::string& documentPath) override;
    PrintResult print(const std::string& documentPath) override;

    std::vector<LaunchCall> calls;
    // Documents whose print fails, with the result given; the rest are sent.
    std::map<std::string, PrintResult> printFailures;
};

}  // namespace vantor::platform
