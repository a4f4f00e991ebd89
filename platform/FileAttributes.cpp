/*
 * Marks, clears and tests the hidden attribute through a descriptor opened per call: on a FAT
 * mount, detected with fstatfs, through the FAT attribute ioctls, elsewhere through the extended
 * attribute hiddenAttributeName. Failures are ignored, so a path that cannot be opened is left
 * alone and reads as not hidden. fileAttributes() hands out the system implementation unless
 * setFileAttributes installed a replacement.
 */
#include "platform/FileAttributes.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

namespace vantor::platform {

namespace {

// An open file for the attribute calls, closed on every path out.
class OpenFile {
public:
    // Never waits on a FIFO or a device, never follows a link: only a
    // regular file or a folder carries attributes of the system's.
    explicit OpenFile(const fs::path& file)
        : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY)) {
        struct stat st {};
        // A failed fstat or any type other than regular file or folder closes the descriptor, so
        // every later call sees isOpen() false.
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    ~OpenFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool onFat() const {
        struct statfs info {};
        // An unopened file is never on FAT, so callers fall through to the isOpen() check.
        return fd_ >= 0 && ::fstatfs(fd_, &info) == 0 && info.f_type == MSDOS_SUPER_MAGIC;
    }
    std::optional<uint32_t> fatAttributes() const {
        uint32_t attributes = 0;
        if (::ioctl(fd_, FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0)
            return std::nullopt;
        return attributes;
    }
    void setFatAttributes(uint32_t attributes) const {
        ::ioctl(fd_, FAT_IOCTL_SET_ATTRIBUTES, &attributes);
    }

private:
    int fd_;
};

}  // namespace

void SystemFileAttributes::setHidden(const fs::path& file) {
    OpenFile open(file);
    if (open.onFat()) {
        if (auto attributes = open.fatAttributes())
            open.setFatAttributes(*attributes | ATTR_HIDDEN);
        return;
    }
    if (open.isOpen())
        ::fsetxattr(open.fd(), hiddenAttributeName, "1", 1, 0);
}

void SystemFileAttributes::clear(const fs::path& file) {
    OpenFile open(file);
    if (open.onFat()) {
        // The folder and volume bits are not attributes one may change.
        if (auto attributes = open.fatAttributes())
            open.setFatAttributes(*attributes & (ATTR_DIR | ATTR_VOLUME));
        return;
    }
    if (open.isOpen())
        ::fremovexattr(open.fd(), hiddenAttributeName);
}

bool SystemFileAttributes::isHidden(const fs::path& file) const {
    OpenFile open(file);
    if (open.onFat()) {
        auto attributes = open.fatAttributes();
        return attributes && (*attributes & ATTR_HIDDEN) != 0;
    }
    // A size of 0 asks only for the value's length; any result of 0 or more means the attribute
    // exists, whatever its value.
    return open.isOpen() && ::fgetxattr(open.fd(), hiddenAttributeName, nullptr, 0) >= 0;
}

namespace {
FileAttributes* replacementAttributes = nullptr;
}

FileAttributes& fileAttributes() {
    static SystemFileAttributes system;
    // A replacement stays in force until setFileAttributes(nullptr).
    return replacementAttributes ? *replacementAttributes : system;
}

void setFileAttributes(FileAttributes* replacement) {
    replacementAttributes = replacement;
}

}  // namespace vantor::platform
