// vantor restore: by name in the working folder's backups, and the list.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/Clock.h"
#include "testsupport/FixedClock.h"
#include "platform/FileAttributes.h"
#include "store/Backup.h"
#include "store/tests/StoreTestSupport.h"
#include "tools/vantor/Vantor.h"

namespace vantor::tools {
namespace {

using store::testing::readBytes;
using store::testing::TempFolder;
using store::testing::writeBytes;

TEST(RestoreTest, restoresABackupByNameAndListsThem) {
    TempFolder dir;
    platform::MemoryFileAttributes attributes;
    // Attribute store and clock are process-wide hooks, set here and cleared at the end of the
    // test.
    platform::setFileAttributes(&attributes);
    platform::FixedClock clock({2026, 12, 13, 14, 5, 9});
    platform::setClock(&clock);

    writeBytes(dir / "vantorwick.dat", "before");
    // The backup is named after the fixed time: 14:05:09 on 2026-12-13 gives
    // "2026-12-13_14-05-09".
    store::backupDataFiles(dir.path(), clock.now());
    writeBytes(dir / "vantorwick.dat", "after");
    // The clock is moved so that the restore's own backup of the current files gets a different
    // name, 2026-12-13_15-00-00.
    clock.set({2026, 12, 13, 15, 0, 0});

    std::ostringstream out, err;
    EXPECT_EQ(runVantor({"restore", dir.path().string(), "list"}, out, err), 0);
    EXPECT_EQ(out.str(), "2026-12-13_14-05-09\n");

    out.str("");
    EXPECT_EQ(runVantor({"restore", dir.path().string(), "2026-12-13_14-05-09"}, out, err), 0)
        << err.str();
    // Restoring brings the backed-up contents back.
    EXPECT_EQ(readBytes(dir / "vantorwick.dat"), "before");
    // The files replaced by the restore were first backed up under the new time.
    EXPECT_EQ(readBytes(dir / "backup" / "2026-12-13_15-00-00" / "vantorwick.dat"), "after");

    std::ostringstream err2;
    // An unknown name fails with 1, and the error lists the backups there are.
    EXPECT_EQ(runVantor({"restore", dir.path().string(), "nonesuch"}, out, err2), 1);
    EXPECT_NE(err2.str().find("2026-12-13_14-05-09"), std::string::npos);

    platform::setClock(nullptr);
    platform::setFileAttributes(nullptr);
}

}  // namespace
}  // namespace vantor::tools
