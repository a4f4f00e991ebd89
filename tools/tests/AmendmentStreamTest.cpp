// vantor check and export read the amendment log in pieces: a huge file
// (sparse, so it costs no disk) must not need memory of its size.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "platform/Errors.h"
#include "platform/tests/TestSupport.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"
#include "tools/vantor/Vantor.h"

namespace vantor::tools {
namespace {

namespace fs = std::filesystem;

// The process's address space now, in bytes.
std::uint64_t addressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Runs `work` in a child whose address space may grow by `room` bytes only.
int runWithMemoryLimit(std::uint64_t room, const std::function<int()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit{addressSpace() + room, addressSpace() + room};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(90);
        int status = 91;
        try {
            status = work();
        } catch (const std::bad_alloc&) {
            status = 92;
        } catch (...) {
            status = 93;
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AmendmentStream, aHugeLogIsCheckedAndRefusedWithoutMemoryOfItsSize) {
    platform::test::TempFolder folder;
    store::CaseRegister(folder.path()).createEmpty();
    const fs::path log = folder / "Amendment.csv";
    {
        std::ofstream out(log, std::ios::binary);
        out << store::kAmendmentHeader << "\r\n"
            << store::kAmendmentPlaceholder << "\r\n"
            << "Ann\xAC"
               "REF\xAC"
               "Title\xAC"
               "demo\xAC"
               "01/02/2024\xAC"
               "10:00:00\xAC"
               "ok\r\n"
            << "damaged:";
    }
    fs::resize_file(log, 3ull << 30);  // 3 GB of zero bytes on line 4

    const int status = runWithMemoryLimit(256ull << 20, [&] {
        const auto problems = checkFolder(folder.path());
        if (problems.size() != 1 || problems[0].reason.find("line 4 is longer than") != 0)
            return 1;
        try {
            exportFolder(folder.path(), folder / "out");
            return 2;
        } catch (const FileError& e) {
            return e.reason().find("line 4 is longer than") == 0 ? 0 : 3;
        }
    });
    EXPECT_EQ(status, 0) << "92: out of memory";
}

}  // namespace
}  // namespace vantor::tools
