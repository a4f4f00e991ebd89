#pragma once
// The reminder file Reminders.dat: 1088-byte ReminderRecords, tied to case
// records by title. Records are only appended or overwritten in place. The
// first open reminder of a title in file order is the one commands act on.
// The file carries the hidden attribute whenever no command has it open:
// every write clears the attribute first and sets it again afterwards.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "store/RecordFile.h"
#include "store/Records.h"

namespace vantor::store {

inline constexpr std::string_view kReminderFileName = "Reminders.dat";
inline constexpr std::string_view kReminderClosed = "CLOSED";

inline bool isOpenReminder(const ReminderRecord& r) {
    return r.status != kReminderClosed;
}

// "25/12/2008" -> "20081225": characters 7-10, 4-5 and 1-2 of a dd/mm/yyyy
// date. A date too short for that gives what its characters give.
std::string dueKeyOf(std::string_view dueDate);
// Today's key from the clock's date.
std::string todayKey(const platform::LocalDateTime& now);

// The four reminder views.
enum class ReminderFilter { AllOpen, DueByToday, OfUser, OfUserDueByToday };

struct PositionedReminder {
    std::size_t position;
    ReminderRecord reminder;
};

class ReminderFile {
public:
    explicit ReminderFile(const std::filesystem::path& folder);

    const RecordFile& file() const { return file_; }
    bool exists() const { return file_.exists(); }

    std::vector<ReminderRecord> readAll() const;

    // Open reminders in file order, filtered. `today` is todayKey(); `user`
    // a StampName compared exactly. A missing file gives no reminders.
    std::vector<PositionedReminder> openReminders(ReminderFilter filter, std::string_view today,
                                                  std::string_view user) const;

    // The position of the first open reminder whose description equals the
    // title exactly, or the number of records when there is none.
    std::size_t findOpen(std::string_view title) const;

    ReminderRecord readAt(std::size_t position) const;
    // Both create the file when it is missing.
    std::size_t append(const ReminderRecord& record) const;
    void overwrite(std::size_t position, const ReminderRecord& record) const;

    // Gives the first open reminder of `oldTitle` the new title, leaving every
    // other field. False when there is none (nothing is written then).
    bool renameFirstOpen(std::string_view oldTitle, std::string_view newTitle) const;

    // Takes the first open reminder of `title` out of the file (which is
    // rewritten whole). False when there is none.
    bool removeFirstOpen(std::string_view title) const;

private:
    RecordFile file_;
};

}  // namespace vantor::store
