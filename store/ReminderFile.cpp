/*
 * Reads and changes Reminders.dat, acting on the first open reminder of a title in file order.
 * Scans test the raw description and status fields without decoding whole records. In-place writes
 * go through unhiddenWrite, while removal rewrites the whole file through replaceWhole.
 */
#include "store/ReminderFile.h"

#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "store/FolderLock.h"

namespace vantor::store {
namespace {

// Indexes into the layout's field array: 0 is description and 8 is status, so these must follow
// any reordering of RecordLayout<ReminderRecord>::fields.
constexpr const FieldSpec& kDescription = RecordLayout<ReminderRecord>::fields[0].spec;
constexpr const FieldSpec& kStatus = RecordLayout<ReminderRecord>::fields[8].spec;

// Writes with the hidden attribute cleared, and sets it again afterwards.
template <class Write>
auto unhiddenWrite(const RecordFile& file, Write write) {
    // The lock is declared before the guard, so it is released only after rehide's destructor has
    // set the attribute again.
    const FolderLock lock(folderOf(file.path()));
    platform::fileAttributes().clear(file.path());
    struct Rehide {
        const RecordFile& file;
        // Runs on a throw from write() as well, so a failed write still leaves the file hidden.
        ~Rehide() { platform::fileAttributes().setHidden(file.path()); }
    } rehide{file};
    return write();
}

}  // namespace

std::string dueKeyOf(std::string_view date) {
    auto part = [&](std::size_t from, std::size_t count) {
        // The check stops substr throwing on a date shorter than the start; "25/12/2008" gives
        // "2008" + "12" + "25" = "20081225".
        return from < date.size() ? std::string(date.substr(from, count)) : std::string();
    };
    return part(6, 4) + part(3, 2) + part(0, 2);
}

std::string todayKey(const platform::LocalDateTime& now) {
    return dueKeyOf(platform::shortDate(now));
}

ReminderFile::ReminderFile(const std::filesystem::path& folder)
    : file_(platform::fileInFolder(folder, kReminderFileName), RecordLayout<ReminderRecord>::size) {
}

std::vector<ReminderRecord> ReminderFile::readAll() const {
    return readAllRecords<ReminderRecord>(file_);
}

std::vector<PositionedReminder> ReminderFile::openReminders(ReminderFilter filter,
                                                            std::string_view today,
                                                            std::string_view user) const {
    std::vector<PositionedReminder> result;
    if (!exists())
        return result;
    file_.scan([&](std::size_t index, const char* bytes) {
        // Closed records are skipped on the raw field, before any decoding.
        if (readField(bytes, kStatus) == kReminderClosed)
            return true;
        ReminderRecord r = decodeRecord<ReminderRecord>(bytes);
        // Text comparison orders equal-length yyyymmdd keys correctly: "20081224" <= "20081225" is
        // due, and an empty due_key sorts before any key, so it counts as due.
        const bool due = r.due_key <= today;
        const bool mine = r.author == user;
        bool wanted = true;
        switch (filter) {
            case ReminderFilter::AllOpen:
                break;
            case ReminderFilter::DueByToday:
                wanted = due;
                break;
            case ReminderFilter::OfUser:
                wanted = mine;
                break;
            case ReminderFilter::OfUserDueByToday:
                wanted = due && mine;
                break;
        }
        if (wanted)
            result.push_back({index, std::move(r)});
        return true;
    });
    return result;
}

std::size_t ReminderFile::findOpen(std::string_view title) const {
    // beforeFirst sets this to the record count before any visit: with five records, a match at
    // index 2 gives 2 and no match gives 5.
    std::size_t found = 0;  // the number of records when none matches
    file_.scan(
        [&](std::size_t index, const char* bytes) {
            if (readField(bytes, kDescription) == title &&
                readField(bytes, kStatus) != kReminderClosed) {
                found = index;
                return false;
            }
            return true;
        },
        [&](std::size_t total) { found = total; });
    return found;
}

bool ReminderFile::removeFirstOpen(std::string_view title) const {
    if (!exists())
        return false;
    bool removed = false;
    // replaceWhole keeps the hidden attribute and holds the folder's lock.
    file_.replaceWhole("Reminders.tmp", [&](char* bytes) {
        // Once removed is true, later open reminders of the same title are kept. When none
        // matches, the file is still rewritten with every record kept.
        if (!removed && readField(bytes, kDescription) == title &&
            readField(bytes, kStatus) != kReminderClosed) {
            removed = true;
            return false;
        }
        return true;
    });
    return removed;
}

ReminderRecord ReminderFile::readAt(std::size_t position) const {
    return readRecord<ReminderRecord>(file_, position);
}

std::size_t ReminderFile::append(const ReminderRecord& record) const {
    return unhiddenWrite(file_,
                         [&] { return appendRecord(file_, record, /*createIfMissing=*/true); });
}

void ReminderFile::overwrite(std::size_t position, const ReminderRecord& record) const {
    unhiddenWrite(file_,
                  [&] { file_.write(position, encodeRecord(record), /*createIfMissing=*/true); });
}

bool ReminderFile::renameFirstOpen(std::string_view oldTitle, std::string_view newTitle) const {
    // Held across find, read and overwrite so the position found is still the record written.
    const FolderLock lock(folderOf(file_.path()));
    if (!exists())
        return false;
    const std::size_t position = findOpen(oldTitle);
    // findOpen reports none by returning the count.
    if (position >= file_.count())
        return false;
    ReminderRecord record = readAt(position);
    record.description = std::string(newTitle);
    overwrite(position, record);
    return true;
}

}  // namespace vantor::store
