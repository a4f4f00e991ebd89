/*
 * Tests a case folder's reminder file of 1088-byte records: appending, listing open reminders
 * under four filters, and finding, renaming or removing the first open reminder with a given
 * title. The reminder helper builds records whose due key comes from the due date, as stored
 * records do. titles prints each result as title@position, so one comparison checks both the
 * filter and the file positions. Each test works in its own temporary folder. The rename test
 * installs memory attributes to see that the rewritten file ends up hidden.
 */
#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "platform/FileAttributes.h"
#include "store/ReminderFile.h"

namespace vantor::store {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

ReminderRecord reminder(std::string title, std::string due, std::string author = "alice",
                        std::string status = "") {
    ReminderRecord r;
    r.description = std::move(title);
    r.author = std::move(author);
    r.due_date = due;
    r.due_time = "10:00";
    // The key is derived from the date the way the store derives it, so filters that compare keys
    // see dates in day order.
    r.due_key = dueKeyOf(due);
    r.status = std::move(status);
    return r;
}

std::vector<std::string> titles(const std::vector<PositionedReminder>& list) {
    std::vector<std::string> out;
    for (const auto& p : list)
        out.push_back(p.reminder.description + "@" + std::to_string(p.position));
    return out;
}

TEST(DueKey, isYearMonthDaySoThatTextOrderIsDateOrder) {
    EXPECT_EQ(dueKeyOf("25/12/2008"), "20081225");
    // Only year, month and day reach the key; the time fields are ignored.
    EXPECT_EQ(todayKey({2026, 3, 9, 0, 0, 0}), "20260309");
    EXPECT_LT(dueKeyOf("31/12/2025"), dueKeyOf("01/01/2026"));
}

TEST(ReminderFile, theFourViewsFilterOpenRemindersByDueDateAndAuthor) {
    TempFolder folder;
    ReminderFile file(folder.path());
    file.append(reminder("yesterday", "12/12/2026"));
    file.append(reminder("today-bob", "13/12/2026", "bob"));
    file.append(reminder("tomorrow", "14/12/2026"));
    file.append(reminder("closed", "01/01/2020", "alice", "CLOSED"));
    file.append(reminder("Alice-case", "01/01/2020", "Alice"));
    // Today is 20261213: "yesterday" has a smaller key and "tomorrow" a larger one.
    const std::string today = todayKey({2026, 12, 13, 8, 0, 0});

    using V = std::vector<std::string>;
    // The closed reminder at position 3 is skipped whatever its author. Positions are file
    // positions, so the gap shows.
    EXPECT_EQ(titles(file.openReminders(ReminderFilter::AllOpen, today, "alice")),
              (V{"yesterday@0", "today-bob@1", "tomorrow@2", "Alice-case@4"}));
    // Keys up to and including today count, so the 2020 "Alice-case" is due.
    EXPECT_EQ(titles(file.openReminders(ReminderFilter::DueByToday, today, "alice")),
              (V{"yesterday@0", "today-bob@1", "Alice-case@4"}));
    // Author matching is case-sensitive, so "Alice" does not match "alice", and bob's reminder is
    // left out too.
    EXPECT_EQ(titles(file.openReminders(ReminderFilter::OfUser, today, "alice")),
              (V{"yesterday@0", "tomorrow@2"}));
    EXPECT_EQ(titles(file.openReminders(ReminderFilter::OfUserDueByToday, today, "alice")),
              (V{"yesterday@0"}));
    TempFolder empty;
    EXPECT_TRUE(
        ReminderFile(empty.path()).openReminders(ReminderFilter::AllOpen, today, "x").empty());
}

TEST(ReminderFile, findAndRenameActOnTheFirstOpenReminderOfATitle) {
    TempFolder folder;
    platform::MemoryFileAttributes attributes;
    platform::setFileAttributes(&attributes);
    ReminderFile file(folder.path());
    file.append(reminder("Statement", "01/01/2026", "alice", "CLOSED"));
    file.append(reminder("Statement", "02/01/2026"));
    file.append(reminder("Statement", "03/01/2026"));
    EXPECT_EQ(file.findOpen("Statement"), 1u);
    // Titles match case-sensitively. A miss returns the record count, 3, one past the last
    // position.
    EXPECT_EQ(file.findOpen("statement"), 3u);  // none: the record count

    EXPECT_TRUE(file.renameFirstOpen("Statement", "Witness statement"));
    const auto all = file.readAll();
    // Only the first open match, at position 1, is renamed. The one at 2 keeps its title.
    EXPECT_EQ(all[0].description, "Statement");  // closed reminders keep the old title
    EXPECT_EQ(all[1].description, "Witness statement");
    EXPECT_EQ(all[1].due_date, "02/01/2026");
    EXPECT_EQ(all[2].description, "Statement");
    EXPECT_FALSE(file.renameFirstOpen("Nothing", "x"));
    EXPECT_TRUE(attributes.isHidden(file.file().path()));
    platform::setFileAttributes(nullptr);
}

TEST(ReminderFile, removeTakesOutOnlyTheFirstOpenReminderOfATitle) {
    TempFolder folder;
    ReminderFile file(folder.path());
    file.append(reminder("Statement", "01/01/2026", "alice", "CLOSED"));
    file.append(reminder("Other", "02/01/2026"));
    file.append(reminder("Statement", "03/01/2026"));
    file.append(reminder("Statement", "04/01/2026"));

    // The closed match at 0 is passed over and the open one at 2 is removed. The 04/01 reminder
    // moves up to position 2.
    EXPECT_TRUE(file.removeFirstOpen("Statement"));
    const auto all = file.readAll();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].status, "CLOSED");
    EXPECT_EQ(all[1].description, "Other");
    EXPECT_EQ(all[2].due_date, "04/01/2026");
    EXPECT_FALSE(file.removeFirstOpen("Nothing"));
    EXPECT_EQ(file.readAll().size(), 3u);
    TempFolder empty;
    // A folder with no reminder file gives false, not an error.
    EXPECT_FALSE(ReminderFile(empty.path()).removeFirstOpen("Statement"));
}

TEST(ReminderFile, aPartialTrailingRecordIsIgnoredAndOverwrittenByTheNextAppend) {
    TempFolder folder;
    ReminderFile file(folder.path());
    file.append(reminder("a", "01/01/2026"));
    // 500 bytes of 0x7f, less than one record.
    writeBytes(file.file().path(), readBytes(file.file().path()) + std::string(500, '\x7f'));
    EXPECT_EQ(file.readAll().size(), 1u);
    EXPECT_EQ(file.findOpen("zzz"), 1u);
    // The append goes to position 1, over the stray bytes: 2 × 1088 = 2176 bytes in all.
    EXPECT_EQ(file.append(reminder("b", "02/01/2026")), 1u);
    EXPECT_EQ(fs::file_size(file.file().path()), 2u * 1088u);
}

}  // namespace
}  // namespace vantor::store
