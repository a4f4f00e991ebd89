// The installer's drive list from a hand-made mountinfo.
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <map>

#include "platform/Drives.h"

namespace vantor::platform {
namespace {

// Devices: 8:1 the root, 8:17 a stick, 8:33 the product's stick, 0:50 tmpfs.
constexpr const char* kMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "23 22 0:50 / /run rw,nosuid - tmpfs tmpfs rw\n"
    "24 22 0:21 / /proc rw - proc proc rw\n"
    "25 22 8:1 /srv /srv/bind rw - ext4 /dev/sda1 rw\n"
    "30 22 8:17 / /media/ann/CLIENT\\040STICK rw,nosuid shared:5 - vfat /dev/sdb1 rw\n"
    "31 22 8:33 / /media/ann/PRODUCT rw - vfat /dev/sdc1 rw\n"
    "32 22 8:49 / /mnt/backup ro - ext4 /dev/sdd1 ro\n"
    "33 22 8:65 / /data rw - ext4 /dev/sde1 rw\n"
    "34 22 8:81 / /run/media/ann/NOWRITE rw - exfat /dev/sdf1 rw\n"
    "garbage line\n";

// The four hooks answer, in DriveProbe's order, the mountinfo text, whether a mount point is
// writable, a source's label and a path's device; a path not in the table gets device 0.
DriveProbe probe() {
    static const std::map<std::string, dev_t> devices = {
        {"/", makedev(8, 1)},
        {"/media/ann/PRODUCT/case", makedev(8, 33)},
        {"/work/product", makedev(8, 1)},
    };
    return {
        [] { return std::string(kMountInfo); },
        [](const fs::path& p) { return p != "/run/media/ann/NOWRITE"; },
        [](const std::string& source) {
            // Only the stick on /dev/sdb1 has a label; every other source comes back empty.
            return source == "/dev/sdb1" ? std::string("CLIENT STICK") : std::string();
        },
        [](const fs::path& p) {
            auto it = devices.find(p.string());
            return it == devices.end() ? dev_t(0) : it->second;
        },
    };
}

// Ten lines, the last one malformed, leave nine entries; entry 4 has the octal escape turned back
// into a blank, and entry 6 is the mount flagged ro.
TEST(DrivesTest, parsesMountInfoWithEscapesAndSkipsMalformedLines) {
    const auto mounts = parseMountInfo(kMountInfo);
    ASSERT_EQ(mounts.size(), 9u);
    EXPECT_EQ(mounts[4].mountPoint, "/media/ann/CLIENT STICK");
    EXPECT_EQ(mounts[4].device, makedev(8, 17));
    EXPECT_EQ(mounts[4].fsType, "vfat");
    EXPECT_EQ(mounts[4].source, "/dev/sdb1");
    EXPECT_TRUE(mounts[6].readOnly);
    EXPECT_FALSE(mounts[5].readOnly);
}

TEST(DrivesTest, removableFirstWithTheProductAsRAndTheRootAsC) {
    // The product folder's device is 8:33, so the mount of that stick takes the Product role.
    const auto drives = listDrives("/media/ann/PRODUCT/case", probe());
    ASSERT_EQ(drives.size(), 4u);
    EXPECT_EQ(drives[0].mountPoint, "/media/ann/CLIENT STICK");
    EXPECT_EQ(drives[0].label, "CLIENT STICK");
    EXPECT_TRUE(drives[0].removable);
    EXPECT_EQ(drives[0].role, DriveRole::Other);
    EXPECT_EQ(driveText(drives[0]), "CLIENT STICK (/media/ann/CLIENT STICK)");
    EXPECT_EQ(drives[1].mountPoint, "/media/ann/PRODUCT");
    EXPECT_EQ(drives[1].role, DriveRole::Product);
    EXPECT_EQ(drives[1].label, "PRODUCT") << "no label: the mount point's name";
    EXPECT_EQ(drives[2].mountPoint, "/");
    EXPECT_EQ(drives[2].role, DriveRole::System);
    EXPECT_EQ(drives[3].mountPoint, "/data");
    EXPECT_FALSE(drives[3].removable);
    // Left out: tmpfs, proc, the read-only mount, the unwritable one and the
    // bind mount of the root's file system.
}

TEST(DrivesTest, aProductFolderOnTheRootFileSystemMakesTheRootR) {
    // This folder reports 8:1, the root's device, so the root becomes the product drive, and the
    // bind mount on the same device must not appear as a second one.
    const auto drives = listDrives("/work/product", probe());
    int products = 0;
    for (const Drive& d : drives) {
        EXPECT_NE(d.mountPoint, "/srv/bind");
        if (d.role == DriveRole::Product) {
            ++products;
            EXPECT_EQ(d.mountPoint, "/");
        }
    }
    // Exactly one drive may carry the Product role.
    EXPECT_EQ(products, 1);
}

}  // namespace
}  // namespace vantor::platform
