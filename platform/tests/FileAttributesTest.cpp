#include <gtest/gtest.h>
#include <sys/xattr.h>

#include "platform/FileAttributes.h"
#include "platform/tests/TestSupport.h"

namespace vantor::platform {
namespace {

using test::TempFolder;
using test::writeFile;

TEST(FileAttributesTest, extendedAttributeMarksHiddenOffFat) {
    TempFolder folder;
    fs::path file = folder / "vantorwick.dat";
    writeFile(file, "record");
    if (::setxattr(file.c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the temporary file system keeps no user extended attributes";

    SystemFileAttributes attributes;
    EXPECT_FALSE(attributes.isHidden(file));
    attributes.setHidden(file);
    EXPECT_TRUE(attributes.isHidden(file));
    attributes.setHidden(file);
    EXPECT_TRUE(attributes.isHidden(file));
    attributes.clear(file);
    EXPECT_FALSE(attributes.isHidden(file));
    attributes.clear(file);
    EXPECT_FALSE(attributes.isHidden(file));
    EXPECT_EQ(test::readFile(file), "record");
}

TEST(FileAttributesTest, missingFileIsNeitherHiddenNorAnError) {
    TempFolder folder;
    SystemFileAttributes attributes;
    fs::path missing = folder / "missing.dat";
    attributes.setHidden(missing);
    attributes.clear(missing);
    EXPECT_FALSE(attributes.isHidden(missing));
    EXPECT_FALSE(fs::exists(missing));
}

TEST(FileAttributesTest, memoryAttributesStandInUntilReset) {
    MemoryFileAttributes memory;
    setFileAttributes(&memory);
    fileAttributes().setHidden("work/./Reminders.dat");
    fileAttributes().setHidden("work/Amendment.csv");
    EXPECT_TRUE(fileAttributes().isHidden("work/Reminders.dat"));
    fileAttributes().clear("work/Amendment.csv");
    EXPECT_FALSE(fileAttributes().isHidden("work/Amendment.csv"));
    EXPECT_EQ(memory.hidden, std::set<fs::path>{"work/Reminders.dat"});
    setFileAttributes(nullptr);
    EXPECT_NE(dynamic_cast<SystemFileAttributes*>(&fileAttributes()), nullptr);
}

}  // namespace
}  // namespace vantor::platform
