#pragma once
// The three register purges started by the admin window with the folder "r:\"
// (and by hand or other tools, optionally with "restart"):
//
//   Sweep_Deleted_Records  drops every record with a deleted stamp
//                          (temporary vantorwick.new.*)
//   Sweep_Closed_Records   drops every record whose status is "CLOSED"
//                          (temporary vantorwick.cls.*)
//   Reset_Deleted_Entries  empties the deleted stamp of every record
//                          (temporary vantorwick.rde.*)
//
// Each holds the folder's lock (FolderLock) from its first look at the
// register to the rename, copies the register into a temporary file of its
// own, flushes it and renames it over vantorwick.dat, which keeps its mode
// and owner and ends hidden; records keep their order and every
// byte of a kept record that the purge does not change. A register that is
// damaged (not a whole number of records, or a length byte above its field's
// capacity) is refused and left as it is: a purge must never decide on bytes
// it cannot read.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/Layout.h"
#include "store/RecordFile.h"

namespace vantor::purge {

namespace fs = std::filesystem;

enum class Purge { SweepDeleted, SweepClosed, ResetDeleted };

// The start of the temporary register's name each purge writes before the
// rename; a unique ending follows.
std::string_view temporaryName(Purge purge);

// A problem that makes a record file unsafe to rewrite, as
// "record N: field F: length byte L above capacity C" or
// "record N: cut short: B of its S bytes (file size Z)" for a torn last record.
struct Damage {
    std::optional<std::size_t> record;  // nothing: the file as a whole
    std::string field;
    std::string reason;
};
std::string describe(const Damage& damage);

// The file's size in bytes; throws FileError when it cannot be opened.
std::uint64_t fileSize(const fs::path& path);

// Reports every problem of the file, up to `limit` of them: a torn last
// record, then each length byte above its field's capacity. A missing file
// throws FileError.
template <class Record>
std::vector<Damage> findDamage(const store::RecordFile& file, std::size_t limit = SIZE_MAX) {
    std::vector<Damage> found;
    const std::uint64_t size = fileSize(file.path());
    if (size % file.recordSize() != 0) {
        found.push_back({static_cast<std::size_t>(size / file.recordSize()),
                         {},
                         "cut short: " + std::to_string(size % file.recordSize()) + " of its " +
                             std::to_string(file.recordSize()) + " bytes (file size " +
                             std::to_string(size) + ")"});
    }
    file.scan([&](std::size_t index, const char* bytes) {
        for (const auto& f : store::RecordLayout<Record>::fields) {
            if (found.size() >= limit)
                return false;
            if (store::fieldLengthDamaged(bytes, f.spec)) {
                found.push_back(
                    {index, std::string(f.spec.name),
                     "length byte " +
                         std::to_string(static_cast<unsigned char>(bytes[f.spec.offset])) +
                         " above capacity " + std::to_string(f.spec.capacity)});
            }
        }
        return found.size() < limit;
    });
    if (found.size() > limit)
        found.resize(limit);
    return found;
}

// What happens after the rewrite: the pause, ending the main program and
// starting the loader. Tests replace them.
struct RestartSteps {
    std::function<void(std::chrono::milliseconds)> pause;
    std::function<void(std::string_view imageName)> endProcesses;
    std::function<void(const fs::path& folder)> enterFolder;
};
RestartSteps systemRestartSteps();

// Runs one purge over the register in the folder named by the argument.
// Throws FileError (naming the file and the reason) for a missing folder, a
// damaged or unreadable register (only "no such file" counts as missing), a
// folder another program is writing to for longer than the lock's wait, or a
// failed write; vantorwick.dat is then unchanged. A missing register in an
// existing folder is created empty and hidden. With `restartWord` exactly "restart", afterwards
// ends every VantorwickApp of this user and starts the folder's loader Vantorwick.exe (a missing
// loader is ignored, as the system expects).
void runPurge(Purge purge, std::string_view folderArgument, std::string_view restartWord,
              const RestartSteps& steps = systemRestartSteps());

// Shows a failure to the user besides standard error: the purge programs
// pass the message box of FailureBox.h; the logic here stays without Qt.
using FailureReporter =
    std::function<void(std::string_view programName, const std::string& message)>;

// Whether a desktop may show a box: DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM is set, the last to a platform other than "offscreen" or
// "minimal", which nobody sees.
bool displayPresent();

// A purge program's whole main: arguments, errors on standard error (one
// line) and, on a desktop, through `report`; exit status 0 on success, 1 on
// a failure, 2 without a folder.
int purgeMain(Purge purge, std::string_view programName, int argc, char** argv,
              const FailureReporter& report = nullptr);

}  // namespace vantor::purge
