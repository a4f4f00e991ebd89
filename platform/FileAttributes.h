#pragma once
// The hidden attribute of data files. On a FAT (vfat) mount it is the real FAT
// attribute (FAT_IOCTL_GET/SET_ATTRIBUTES); on other file systems the user
// extended attribute "user.vantorwick.hidden"; where neither works, nothing.
// Like the system, failures are not reported.

#include <filesystem>
#include <set>

namespace vantor::platform {

namespace fs = std::filesystem;

class FileAttributes {
public:
    virtual ~FileAttributes() = default;
    virtual void setHidden(const fs::path& file) = 0;
    // "Set the attributes to normal": drops hidden (and on FAT read-only,
    // system and archive too).
    virtual void clear(const fs::path& file) = 0;
    virtual bool isHidden(const fs::path& file) const = 0;
};

class SystemFileAttributes : public FileAttributes {
public:
    void setHidden(const fs::path& file) override;
    void clear(const fs::path& file) override;
    bool isHidden(const fs::path& file) const override;
};

// Keeps the hidden files in memory, for tests that read back what was marked.
// Paths are kept as given, normalised lexically.
class MemoryFileAttributes : public FileAttributes {
public:
    void setHidden(const fs::path& file) override { hidden.insert(file.lexically_normal()); }
    void clear(const fs::path& file) override { hidden.erase(file.lexically_normal()); }
    bool isHidden(const fs::path& file) const override {
        return hidden.contains(file.lexically_normal());
    }

    std::set<fs::path> hidden;
};

// The name of the extended attribute that stands for "hidden" off FAT.
inline constexpr const char* hiddenAttributeName = "user.vantorwick.hidden";

// The attributes in use; the system's unless a test set another.
FileAttributes& fileAttributes();
// Sets the implementation (not owned); nullptr restores the system's.
void setFileAttributes(FileAttributes* replacement);

}  // namespace vantor::platform
