/*
 * Keeps each launcher request as a LaunchCall added to the public calls list instead of starting
 * anything, so tests can compare that list with the calls they expect.
 */
#include "testsupport/RecordingLauncher.h"

namespace vantor::platform {

void RecordingLauncher::runCommandLine(const std::string& commandLine) {
    calls.push_back({LaunchCall::Kind::CommandLine, commandLine, {}});
}

void RecordingLauncher::openWith(const std::string& program, const std::string& parameter) {
    calls.push_back({LaunchCall::Kind::OpenWith, program, parameter});
}

void RecordingLauncher::showInFolder(const std::string& documentPath) {
    calls.push_back({LaunchCall::Kind::ShowInFolder, {}, documentPath});
}

PrintResult RecordingLauncher::print(const std::string& documentPath) {
    calls.push_back({LaunchCall::Kind::Print, {}, documentPath});
    // A failed print is still recorded. The result is looked up by the exact document path, and
    // any other path gets a default PrintResult.
    const auto failure = printFailures.find(documentPath);
    return failure == printFailures.end() ? PrintResult{} : failure->second;
}

}  // namespace vantor::platform
