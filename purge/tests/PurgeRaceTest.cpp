// The built purge programs and record appends racing on one folder, as real
// processes: every purge's effect and every appended record must survive.
// VANTORWICK_RACE_ROUNDS sets how many rounds to run (default 8).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>

#include "store/CaseRegister.h"
#include "store/tests/StoreTestSupport.h"

namespace vantor::purge {
namespace {

namespace fs = std::filesystem;
using store::CaseRecord;

// Each round starts with 60 records (20 deleted, 20 closed and 20 plain), and 3 appenders add 15
// records each while the five purge programs run.
constexpr int kInitialRecords = 60;
constexpr int kAppenders = 3;
constexpr int kAppendsEach = 15;

// The deleted stamp fills all three stamp fields, so any one purge that reads the stamp sees the
// record as deleted.
CaseRecord record(const std::string& title, bool deleted, bool closed) {
    CaseRecord r;
    r.client_name = "Ann Smith";
    r.title = title;
    r.file_name = title + ".doc";
    r.status = closed ? "CLOSED" : "OPEN";
    if (deleted) {
        r.deleted_by = "demo";
        r.deleted_date = "01/02/2024";
        r.deleted_at = "10:15";
    }
    return r;
}

// Forks a child that waits for the start signal (the pipe closing), then runs
// `work` and exits with its result.
template <class Work>
pid_t startChild(const int (&startPipe)[2], Work work) {
    // Each child inherits both pipe ends. The read returns only at end of file, which comes once
    // every copy of the write end is closed, so all children are released together.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(startPipe[1]);
        char byte;
        // The read is retried when a signal interrupts it. The child then ends with _exit, which
        // skips the parent's atexit handlers and stdio flushing.
        while (::read(startPipe[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(work());
    }
    return pid;
}

// failedProcesses counts children that did not exit normally with status 0.
struct RoundResult {
    int failedProcesses = 0;
    int lost = 0;   // records that should be there and are not
    int wrong = 0;  // records that should be gone, or are there twice
    bool leftovers = false;
};

RoundResult runRound(const fs::path& folder) {
    const store::CaseRegister reg(folder);
    reg.createEmpty();
    for (int i = 0; i < kInitialRecords; ++i)
        reg.append(record("r" + std::to_string(i), i % 3 == 0, i % 3 == 1));

    int start[2];
    if (::pipe(start) != 0)
        throw std::runtime_error("pipe");
    std::vector<pid_t> children;
    const std::string argument = folder.string() + "/";
    // The two sweeps run twice each and the reset once, so the same purge also races itself.
    for (const char* program : {SWEEP_DELETED_PROGRAM, SWEEP_DELETED_PROGRAM, SWEEP_CLOSED_PROGRAM,
                                SWEEP_CLOSED_PROGRAM, RESET_DELETED_PROGRAM}) {
        children.push_back(startChild(start, [&] {
            ::execl(program, program, argument.c_str(), static_cast<char*>(nullptr));
            return 127;
        }));
    }
    for (int a = 0; a < kAppenders; ++a) {
        // The lambda captures a by reference, but fork copies the address space, so each child
        // keeps the value a had when it was forked.
        children.push_back(startChild(start, [&] {
            try {
                const store::CaseRegister own(folder);
                for (int j = 0; j < kAppendsEach; ++j) {
                    own.append(
                        record("a" + std::to_string(a) + "-" + std::to_string(j), false, false));
                    ::usleep(static_cast<useconds_t>(200 * (j % 4)));
                }
                return 0;
            } catch (const std::exception& e) {
                std::cerr << "append: " << e.what() << '\n';
                return 1;
            }
        }));
    }
    ::close(start[0]);
    ::close(start[1]);  // go

    RoundResult result;
    for (pid_t child : children) {
        int status = 0;
        // waitpid is retried on EINTR so that no child is skipped. A child killed by a signal
        // counts as failed.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++result.failedProcesses;
    }

    std::map<std::string, int> seen;
    bool deletedKept = false;
    for (const auto& r : reg.readAll()) {
        ++seen[r.title];
        // Any surviving r record with an index divisible by 3 shows that the reset cleared the
        // stamps before a deleted sweep ran.
        if (r.title.starts_with("r") && std::stoi(r.title.substr(1)) % 3 == 0)
            deletedKept = true;
        // Once every purge has finished, no record may stay closed or deleted. Deleted records are
        // either swept or reset, and closed ones are always swept.
        if (store::isClosed(r) || store::isDeleted(r))
            ++result.wrong;
    }
    // Sweeping deleted records and resetting their stamps do not commute:
    // the deleted records are either all gone or all kept (stamps cleared).
    for (int i = 0; i < kInitialRecords; ++i) {
        const int count = seen["r" + std::to_string(i)];
        // Plain records must always survive exactly once. Deleted ones must survive only when
        // deletedKept shows the reset came first; otherwise none may remain.
        const bool expected = i % 3 == 2 || (i % 3 == 0 && deletedKept);
        if (expected && count == 0)
            ++result.lost;
        if ((expected && count > 1) || (!expected && count > 0))
            ++result.wrong;
    }
    for (int a = 0; a < kAppenders; ++a) {
        for (int j = 0; j < kAppendsEach; ++j) {
            // operator[] inserts 0 for a title never read, so a missing append shows up as count
            // 0.
            const int count = seen["a" + std::to_string(a) + "-" + std::to_string(j)];
            if (count == 0)
                ++result.lost;
            if (count > 1)
                ++result.wrong;
        }
    }
    // Only the register and the lock file may remain. Any other name is a purge temporary that was
    // neither renamed nor removed.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "vantorwick.dat" && name != ".vantorwick.lck")
            result.leftovers = true;
    }
    return result;
}

TEST(PurgeRaceTest, racingPurgesAndAppendsLoseNothing) {
    const char* configured = std::getenv("VANTORWICK_RACE_ROUNDS");
    const int rounds = configured ? std::atoi(configured) : 8;
    int lost = 0;
    int wrong = 0;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        // A fresh folder each round keeps one round's leftovers from affecting the next.
        store::testing::TempFolder folder;
        const RoundResult r = runRound(folder.path());
        lost += r.lost;
        wrong += r.wrong;
        failed += r.failedProcesses;
        EXPECT_FALSE(r.leftovers) << "round " << round << " left temporary files";
    }
    std::cout << "racing rounds " << rounds << ": records lost " << lost << ", wrong " << wrong
              << ", failed processes " << failed << '\n';
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace vantor::purge
