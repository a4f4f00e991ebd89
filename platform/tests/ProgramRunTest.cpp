// Running a program to its end: its exit status and standard error come back.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ProgramRun.h"
#include "platform/tests/TestSupport.h"

namespace vantor::platform {
namespace {

using test::ScopedEnvironment;
using test::TempFolder;
using test::writeScript;

TEST(ProgramRunTest, reportsExitStatusAndErrorOutputOfTheProductsProgram) {
    TempFolder product;
    ScopedEnvironment r("VANTORWICK_R", product.path().string());
    // The script saves its first argument beside itself, writes to standard error and exits with
    // 3.
    writeScript(product / "Sweep_Closed_Records",
                "echo \"$1\" > \"$(dirname \"$0\")/argument\"\n"
                "echo 'damaged register' >&2\nexit 3\n");
    writeScript(product / "Reset_Deleted_Entries", "exit 0\n");

    // The .exe name is found as the extensionless script in the product folder; the backslash and
    // space arrive as one unchanged argument.
    const ProgramResult failed = runProgramAndWait("Sweep_Closed_Records.exe", {"r:\\ x"});
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.exitStatus, 3);
    EXPECT_EQ(failed.errorOutput, "damaged register\n");
    EXPECT_FALSE(failed.succeeded());
    std::ifstream argument(product / "argument");
    std::string line;
    std::getline(argument, line);
    EXPECT_EQ(line, "r:\\ x") << "one argument, handed over as it is";

    EXPECT_TRUE(runProgramAndWait("Reset_Deleted_Entries.exe", {"r:\\"}).succeeded());
    // No such program is in the product folder, so it is not started and does not count as
    // succeeded.
    const ProgramResult missing = runProgramAndWait("Sweep_Deleted_Records.exe", {"r:\\"});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.succeeded());
}

}  // namespace
}  // namespace vantor::platform
