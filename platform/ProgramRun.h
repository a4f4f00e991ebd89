#pragma once
// Running a program to its end and hearing how it went, for the few places
// where going on as if it had worked would be wrong (the register purges
// before the product restarts). Tests replace the runner.

#include <functional>
#include <string>
#include <vector>

namespace vantor::platform {

struct ProgramResult {
    bool started = false;
    int exitStatus = -1;      // the exit status; -1 when killed by a signal
    std::string errorOutput;  // what it wrote on standard error (its last 4 KB)
    bool succeeded() const { return started && exitStatus == 0; }
};

// Finds `program` as the launcher does (resolveProgram in the product folder),
// runs it with `arguments` handed over as they are (no shell), in the current
// folder, and waits for it.
ProgramResult runProgramAndWait(const std::string& program,
                                const std::vector<std::string>& arguments);

using ProgramRunner = std::function<ProgramResult(const std::string& program,
                                                  const std::vector<std::string>& arguments)>;
// The runner in use; runProgramAndWait unless a test set another.
ProgramResult runAndWait(const std::string& program, const std::vector<std::string>& arguments);
// Sets the runner; an empty one restores runProgramAndWait.
void setProgramRunner(ProgramRunner runner);

}  // namespace vantor::platform
