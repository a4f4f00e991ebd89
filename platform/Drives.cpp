/*
 * Builds the installer's drive list from the text of /proc/self/mountinfo. parseMountInfo turns
 * each usable line into a Mount, and listDrives filters those mounts through a DriveProbe, whose
 * four callbacks answer the questions about the machine. The mount holding the product folder and
 * the root mount keep their roles, other views of those two devices are dropped, and any other
 * mount must be a real, writable, not read-only file system. A mount point appears once, with the
 * volume label or else its last name, and removable mounts sort first.
 */
#include "platform/Drives.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

namespace vantor::platform {
namespace {

// mountinfo escapes blanks, tabs, newlines and backslashes as \ooo.
std::string decodeOctal(std::string_view text) {
    const auto octal = [&](std::size_t k) { return text[k] >= '0' && text[k] <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound check keeps all three digits inside the text; a backslash without three octal
        // digits after it is copied as it is.
        if (text[i] == '\\' && i + 3 < text.size() && octal(i + 1) && octal(i + 2) &&
            octal(i + 3)) {
            // Worked example: "\040" gives 0*64 + 4*8 + 0 = 32, a blank; the i += 3 plus the
            // loop's ++i steps over all four characters.
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                     (text[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += text[i];
    }
    return out;
}

// /dev/disk/by-label names escape with \xHH.
std::string decodeHex(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const std::string hex(text.substr(i + 2, 2));
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            // The end pointer must stand after both characters, so the escape is decoded only when
            // two hex digits follow "\x"; "\x20" gives 32, a blank.
            if (end == hex.c_str() + 2) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Splits at single blanks only, and a run of blanks yields no empty word, so field positions stay
// stable.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

bool underRemovableRoot(const fs::path& mountPoint) {
    const std::string text = mountPoint.string();
    // Each prefix ends in a slash, so "/mediafoo" does not match; the bare "/mnt" is matched
    // below.
    for (std::string_view root : {"/media/", "/run/media/", "/mnt/"}) {
        if (text.starts_with(root))
            return true;
    }
    return text == "/mnt";
}

// File systems that sit on a device a user could carry an installation on.
bool realFileSystem(const Mount& mount) {
    static const std::set<std::string> types = {
        "vfat",  "msdos", "exfat", "ntfs",    "ntfs3", "fuseblk", "ext2",     "ext3",  "ext4",
        "btrfs", "xfs",   "f2fs",  "hfsplus", "udf",   "jfs",     "reiserfs", "nilfs2"};
    // A mount passes on a known type alone, or on any type whose source is a device node under
    // /dev/.
    return types.contains(mount.fsType) || mount.source.starts_with("/dev/");
}

}  // namespace

std::vector<Mount> parseMountInfo(std::string_view text) {
    std::vector<Mount> mounts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const auto fields = words(text.substr(start, end - start));
        start = end + 1;
        // id parent major:minor root mount-point options [optional...] - type source super
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        // Needs the six fixed fields before the "-" separator and the type and source after it;
        // shorter or separator-less lines are skipped.
        if (fields.size() < 10 || dash == fields.end() || dash - fields.begin() < 6 ||
            fields.end() - dash < 3)
            continue;
        const std::string& numbers = fields[2];
        const auto colon = numbers.find(':');
        if (colon == std::string::npos)
            continue;
        Mount mount;
        // Field 2 reads "8:17" and becomes makedev(8, 17), the form deviceOf returns from stat, so
        // the two can be compared.
        mount.device = makedev(std::strtoul(numbers.c_str(), nullptr, 10),
                               std::strtoul(numbers.c_str() + colon + 1, nullptr, 10));
        mount.mountPoint = decodeOctal(fields[4]);
        std::stringstream options(fields[5]);
        for (std::string option; std::getline(options, option, ',');)
            mount.readOnly |= option == "ro";
        mount.fsType = *(dash + 1);
        mount.source = decodeOctal(*(dash + 2));
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

DriveProbe systemDriveProbe() {
    return {
        [] {
            // An unreadable file yields empty text and so no mounts.
            std::ifstream in("/proc/self/mountinfo");
            return std::string(std::istreambuf_iterator<char>(in), {});
        },
        [](const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; },
        [](const std::string& source) {
            std::error_code error;
            const fs::path device = fs::weakly_canonical(source, error);
            // The error overload lets a missing /dev/disk/by-label folder end the loop at once,
            // giving no label.
            for (const auto& entry : fs::directory_iterator("/dev/disk/by-label", error)) {
                std::error_code ignored;
                if (fs::weakly_canonical(entry.path(), ignored) == device)
                    return decodeHex(entry.path().filename().string());
            }
            return std::string();
        },
        [](const fs::path& path) -> dev_t {
            struct stat st {};
            return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
        },
    };
}

// Whether `inner` lies in the folder `outer` (or is it).
static bool within(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin();
    // Walks both paths element by element; a trailing empty element of outer (a path ending in
    // "/") still counts. "/media/a/b" lies within "/media/a", but "/media/ab" does not.
    for (auto i = inner.begin(); o != outer.end(); ++i, ++o) {
        if (i == inner.end() || *i != *o)
            return *o == "" && std::next(o) == outer.end();
    }
    return true;
}

std::vector<Drive> listDrives(const fs::path& productFolder, const DriveProbe& probe) {
    const auto mounts = parseMountInfo(probe.mountInfo());
    const dev_t productDevice = probe.deviceOf(productFolder);
    const dev_t rootDevice = probe.deviceOf("/");

    // The product's file system may be mounted in several places (bind
    // mounts): the mount point that holds the product folder stands for it.
    std::error_code error;
    // Canonical form lets symlinks in the folder's path still match a mount point; on failure the
    // path is used as given.
    fs::path product = fs::weakly_canonical(productFolder, error);
    if (error)
        product = productFolder;
    const Mount* productMount = nullptr;
    for (const Mount& mount : mounts) {
        // Among the mounts of the product's device that contain the folder, the longest mount
        // point wins: with "/" and "/home" both matching, "/home" stands for R:.
        if (mount.device == productDevice && within(product, mount.mountPoint) &&
            (!productMount ||
             mount.mountPoint.string().size() > productMount->mountPoint.string().size()))
            productMount = &mount;
    }

    std::vector<Drive> drives;
    std::set<fs::path> seen;
    for (const Mount& mount : mounts) {
        Drive drive;
        drive.mountPoint = mount.mountPoint;
        // Product is tested first, so when the product folder lies on the root mount that mount is
        // listed as Product, not System.
        if (&mount == productMount)
            drive.role = DriveRole::Product;
        else if (mount.mountPoint == "/" && mount.device == rootDevice)
            drive.role = DriveRole::System;
        else if (mount.device == productDevice || mount.device == rootDevice)
            continue;  // another view of R: or C:
        else if (!realFileSystem(mount) || mount.readOnly || !probe.writable(mount.mountPoint))
            continue;
        // The first mount in mountinfo order takes a mount point; later mounts at the same point
        // are dropped.
        if (!seen.insert(drive.mountPoint).second)
            continue;
        drive.removable = underRemovableRoot(mount.mountPoint);
        drive.label = probe.label(mount.source);
        if (drive.label.empty())
            drive.label = drive.mountPoint == "/" ? "/" : drive.mountPoint.filename().string();
        drives.push_back(std::move(drive));
    }
    // Removable drives go before the others, and each group is ordered by mount point.
    std::stable_sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
        if (a.removable != b.removable)
            return a.removable;
        return a.mountPoint < b.mountPoint;
    });
    return drives;
}

std::string driveText(const Drive& drive) {
    return drive.label + " (" + drive.mountPoint.string() + ")";
}

}  // namespace vantor::platform
