#pragma once
// The installer's "drives": the mounted file systems the user can write to,
// removable media first (mounted under /media, /run/media or /mnt), each
// shown with its label and mount point. The file system of the product folder
// stands for drive R: and the one holding / for drive C:; both are listed, so
// that choosing them gets the installer's refusal.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::platform {

namespace fs = std::filesystem;

// One line of /proc/self/mountinfo, the fields the drive list needs.
struct Mount {
    dev_t device = 0;     // major:minor, as stat() reports it for files on it
    fs::path mountPoint;  // octal escapes (\040 for a blank) decoded
    std::string fsType;
    std::string source;     // "/dev/sdb1", "tmpfs", ...
    bool readOnly = false;  // mounted "ro"
};

// Parses the text of /proc/self/mountinfo; malformed lines are skipped.
std::vector<Mount> parseMountInfo(std::string_view text);

enum class DriveRole {
    Other,
    Product,  // holds the product folder: drive R:
    System,   // holds /: drive C:
};

struct Drive {
    fs::path mountPoint;
    std::string label;  // the volume label, else the mount point's last name
    DriveRole role = DriveRole::Other;
    bool removable = false;
};

// What the drive list needs to know about the machine; tests give their own.
struct DriveProbe {
    std::function<std::string()> mountInfo;                // text of /proc/self/mountinfo
    std::function<bool(const fs::path&)> writable;         // the user may write there
    std::function<std::string(const std::string&)> label;  // a device's volume label, or ""
    std::function<dev_t(const fs::path&)> deviceOf;        // st_dev of a path, 0 when unknown
};
DriveProbe systemDriveProbe();

// The drives the installer offers: mounts of a real (block-device or
// removable-media) file system the user can write to, plus the product
// folder's and the root's, each mount point once. Removable ones first, then
// the others, each group sorted by mount point.
std::vector<Drive> listDrives(const fs::path& productFolder,
                              const DriveProbe& probe = systemDriveProbe());

// "USB STICK (/media/ann/USB STICK)".
std::string driveText(const Drive& drive);

}  // namespace vantor::platform
