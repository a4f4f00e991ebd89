/*
 * Mends the damaged data files of a case folder while holding its lock. Each record file is
 * searched for damage in turn. A damaged file is first copied whole under a dated name beside it,
 * its damage is written up as lines of the returned Repair, and then it is rewritten. Missing
 * files and files without damage are left alone and add no Repair.
 */
#include <cstdio>
#include <memory>

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "purge/Purge.h"
#include "store/AccessCodeFile.h"
#include "store/Backup.h"
#include "store/CaseRegister.h"
#include "store/ClientFiles.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/ReminderFile.h"
#include "tools/vantor/Vantor.h"

namespace vantor::tools {
namespace {

// "vantorwick.dat.damaged-20261213-033205", numbered when that is taken.
fs::path copyName(const fs::path& file, const platform::LocalDateTime& t) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    const std::string base = file.string() + ".damaged-" + stamp;
    fs::path copy = base;
    // A taken name gets "-2", then "-3" and so on, so an earlier copy made in the same second is
    // never overwritten.
    for (int n = 2; store::fileSystem().exists(copy); ++n)
        copy = base + "-" + std::to_string(n);
    return copy;
}

template <class Record>
void repairFile(const store::RecordFile& file, std::vector<Repair>& repairs) {
    if (!file.exists())
        return;
    const auto damage = purge::findDamage<Record>(file);
    if (damage.empty())
        return;
    Repair repair{file.path(), copyName(file.path(), platform::clock().now()), {}};
    // The copy is made before the rewrite, so whatever the repair leaves out or lowers can still
    // be read from it.
    store::copyFile(file.path(), repair.copy);
    for (const auto& d : damage) {
        repair.changes.push_back(purge::describe(d) + (d.field.empty()
                                                           ? ": left out (kept in the copy)"
                                                           : ": lowered to the capacity"));
    }
    // The rewrite goes through a temporary named after the file plus ".rpr". In each record it
    // keeps, any field judged damaged has the byte at its offset set to the field's capacity.
    file.replaceWhole(file.path().filename().string() + ".rpr", [](char* record) {
        for (const auto& f : store::RecordLayout<Record>::fields) {
            if (store::fieldLengthDamaged(record, f.spec))
                record[f.spec.offset] = static_cast<char>(f.spec.capacity);
        }
        return true;
    });
    repairs.push_back(std::move(repair));
}

}  // namespace

std::vector<Repair> repairFolder(const fs::path& folder) {
    store::requireFolder(folder);
    // Found, copied and mended under one hold of the lock: no other writer
    // changes a file between the look at it and its repair.
    const store::FolderLock lock(folder);
    std::vector<Repair> repairs;
    const store::ClientFiles clients(folder);
    repairFile<store::CaseRecord>(store::CaseRegister(folder).file(), repairs);
    repairFile<store::ClientDetailsRecord>(clients.detailsFile(), repairs);
    repairFile<store::ClientRefRecord>(clients.refsFile(), repairs);
    repairFile<store::ReminderRecord>(store::ReminderFile(folder).file(), repairs);
    repairFile<store::AccessCodeRecord>(
        store::recordFileOf<store::AccessCodeRecord>(store::AccessCodeFile(folder).path()),
        repairs);
    return repairs;
}

}  // namespace vantor::tools
