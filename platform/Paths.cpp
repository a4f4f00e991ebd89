#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Errors.h"

namespace vantor::platform {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

char upperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The components of a Windows-style rest of path; both separators count, as
// they do for the system.
std::vector<std::string> splitComponents(std::string_view rest) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : rest) {
        if (c == '\\' || c == '/') {
            if (!current.empty())
                parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(std::move(current));
    return parts;
}

// Appends the components to `start`, each matched ignoring case. ".." never
// climbs above `root` (by default `start`, a drive's root), so "R:\..\x"
// stays on drive R: as it does on Windows.
fs::path appendMatching(const fs::path& start, const std::vector<std::string>& parts, size_t from,
                        FolderIndex& folders, std::optional<fs::path> root = std::nullopt) {
    fs::path folder = start;
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path();  // "/work/case/" as the system writes folders
    if (!root)
        root = folder;
    for (size_t i = from; i < parts.size(); ++i) {
        if (parts[i] == ".")
            continue;
        if (parts[i] == "..") {
            if (folder != *root && folder.has_relative_path())
                folder = folder.parent_path();
            continue;
        }
        folder = folders.fileIn(folder, parts[i]);
    }
    return folder;
}

}  // namespace

std::string upperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = upperChar(c);
    return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upperChar(a[i]) != upperChar(b[i]))
            return false;
    }
    return true;
}

fs::path productFolder() {
    std::string configured = environment("VANTORWICK_R");
    if (!configured.empty())
        return fs::absolute(fs::path(configured));
    return fs::current_path();
}

fs::path scratchFolder() {
    fs::path folder;
    std::string runtime = environment("XDG_RUNTIME_DIR");
    std::string uid = std::to_string(geteuid());
    if (!runtime.empty()) {
        folder = fs::path(runtime) / "vantorwick";
    } else {
        std::string tmp = environment("TMPDIR");
        folder = fs::path(tmp.empty() ? "/tmp" : tmp) / ("vantorwick-" + uid);
    }

    if (::mkdir(folder.c_str(), 0700) == 0)
        ::chmod(folder.c_str(), 0700);  // whatever the umask took away
    else if (errno != EEXIST)
        throw FileError::fromErrno("Create folder", folder, errno);

    // In a shared /tmp someone else may have made the folder first; using it
    // would hand them our scratch files.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        throw FileError::fromErrno("Check folder", folder, errno);
    if (!S_ISDIR(info.st_mode))
        throw std::runtime_error("Scratch folder " + folder.string() + " is not a folder");
    if (info.st_uid != geteuid())
        throw std::runtime_error("Scratch folder " + folder.string() + " belongs to another user");
    if ((info.st_mode & 077) != 0)
        throw std::runtime_error("Scratch folder " + folder.string() + " is open to other users");
    return folder;
}

fs::path driveFor(const fs::path& workingFolder) {
    std::string configured = environment("VANTORWICK_R");
    if (!configured.empty())
        return fs::absolute(fs::path(configured));
    return fs::absolute(workingFolder.empty() ? fs::path(".") : workingFolder);
}

namespace {

bool entryExists(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

const FolderIndex::Listing& FolderIndex::listing(const fs::path& folder) {
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    auto [it, added] = folders_.try_emplace(where.string());
    if (!added)
        return it->second;
    ++listings_;
    Listing& listing = it->second;
    fs::directory_iterator entries(where, listing.error);
    if (listing.error)
        return listing;
    listing.byUpperCase.reserve(256);
    for (auto entry = entries; entry != fs::directory_iterator(); entry.increment(listing.error)) {
        std::string name = entry->path().filename().string();
        // The listing gives the entry's type; no stat is made for a plain file.
        std::error_code typeError;
        if (entry->is_regular_file(typeError))
            listing.files.insert(name);
        auto [known, first] = listing.byUpperCase.try_emplace(upperCase(name), name);
        if (!first) {
            listing.twins.insert(known->second);
            listing.twins.insert(name);
            if (name < known->second)
                known->second = std::move(name);
        }
        if (listing.error)
            break;
    }
    return listing;
}

std::optional<fs::path> FolderIndex::find(const fs::path& folder, std::string_view name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find('/') != std::string_view::npos)
        return std::nullopt;
    const fs::path exact = folder / std::string(name);
    // A folder listed already answers without asking the disk; an entry made
    // since is still found by its exact name.
    const auto listed = folders_.find((folder.empty() ? fs::path(".") : folder).string());
    if (listed == folders_.end() && entryExists(exact))
        return exact;
    const Listing& known = listed != folders_.end() ? listed->second : listing(folder);
    if (auto it = known.byUpperCase.find(upperCase(name)); it != known.byUpperCase.end()) {
        if (it->second == name || (!known.twins.empty() && known.twins.contains(std::string(name))))
            return exact;
        return folder / it->second;
    }
    if (listed != folders_.end() && entryExists(exact))
        return exact;
    return std::nullopt;
}

bool FolderIndex::listedAsFile(const fs::path& path) const {
    const fs::path folder = path.parent_path();
    const auto listed = folders_.find((folder.empty() ? fs::path(".") : folder).string());
    return listed != folders_.end() && listed->second.files.contains(path.filename().string());
}

fs::path FolderIndex::fileIn(const fs::path& folder, std::string_view name) {
    if (auto found = find(folder, name))
        return *found;
    fs::path spelt = folder / std::string(name);
    // A folder that cannot be listed may hold the file in another spelling:
    // the exact one (already tried) is all that can be used, or a second
    // file would be made beside the real one.
    const std::error_code& error = listing(folder).error;
    if (error && error != std::errc::no_such_file_or_directory &&
        error != std::errc::not_a_directory)
        throw FileError::fromErrno("list folder", folder.empty() ? fs::path(".") : folder,
                                   error.value());
    return spelt;
}

std::optional<fs::path> findEntryIgnoringCase(const fs::path& folder, std::string_view name) {
    return FolderIndex().find(folder, name);
}

fs::path fileInFolder(const fs::path& folder, std::string_view name) {
    return FolderIndex().fileIn(folder, name);
}

fs::path folderArgument(std::string_view argument) {
    return resolveSystemPath(argument, fs::current_path());
}

StoredPaths::StoredPaths(fs::path workingFolder)
    : StoredPaths(workingFolder, driveFor(workingFolder)) {}

StoredPaths::StoredPaths(fs::path workingFolder, fs::path drive)
    : workingFolder_(std::move(workingFolder)), drive_(std::move(drive)) {}

fs::path StoredPaths::resolve(std::string_view systemPath) {
    // Records of a case name a few folders many times: each folder is
    // resolved once, then only the file's name is matched in it.
    const bool otherDrive = systemPath.size() >= 2 && systemPath[1] == ':' &&
                            upperChar(systemPath[0]) != 'R';
    const size_t cut = systemPath.find_last_of("\\/");
    const std::string_view name =
        cut == std::string_view::npos ? systemPath : systemPath.substr(cut + 1);
    if (otherDrive || systemPath.empty() || systemPath.front() == '/' || name.empty() ||
        name == "." || name == ".." || (cut == std::string_view::npos && systemPath.size() >= 2 &&
                                        systemPath[1] == ':'))
        return resolveSystemPath(systemPath, workingFolder_, drive_, &folders_);
    const std::string folderPart(cut == std::string_view::npos ? std::string_view()
                                                               : systemPath.substr(0, cut + 1));
    auto known = resolvedFolders_.find(folderPart);
    if (known == resolvedFolders_.end()) {
        fs::path local = folderPart.empty()
                             ? workingFolder_
                             : resolveSystemPath(folderPart, workingFolder_, drive_, &folders_);
        if (!local.has_filename() && local.has_relative_path())
            local = local.parent_path();
        known = resolvedFolders_.emplace(folderPart, std::move(local)).first;
    }
    return folders_.fileIn(known->second, name);
}

namespace {

// The components of `folder` below `base`, or nothing when it is not inside.
std::optional<std::vector<std::string>> componentsBelow(const fs::path& folder,
                                                        const fs::path& base) {
    const fs::path relative = folder.lexically_relative(base);
    if (relative.empty())
        return std::nullopt;
    std::vector<std::string> parts;
    for (const auto& part : relative) {
        const std::string name = part.string();
        if (name == "..")
            return std::nullopt;
        if (!name.empty() && name != ".")
            parts.push_back(name);
    }
    return parts;
}

fs::path normalFolder(const fs::path& folder) {
    fs::path normal = fs::absolute(folder).lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

}  // namespace

std::string storedFolder(const fs::path& localFolder, const fs::path& product) {
    const fs::path folder = normalFolder(localFolder);
    const fs::path base = normalFolder(product);
    auto parts = componentsBelow(folder, base);
    if (!parts) {
        // The drive may be reached through a link (a mount point's alias).
        std::error_code error;
        const fs::path realFolder = fs::weakly_canonical(folder, error);
        const fs::path realBase = error ? fs::path() : fs::weakly_canonical(base, error);
        if (!error)
            parts = componentsBelow(realFolder, realBase);
    }
    if (!parts) {
        std::string full = folder.string();
        if (!full.ends_with('/'))
            full += '/';
        return full;
    }
    std::string stored = "R:\\";
    for (const auto& part : *parts)
        stored += part + "\\";
    return stored;
}

fs::path resolveSystemPath(std::string_view systemPath, const fs::path& workingFolder) {
    return resolveSystemPath(systemPath, workingFolder, driveFor(workingFolder));
}

fs::path resolveSystemPath(std::string_view systemPath, const fs::path& workingFolder,
                           const fs::path& product, FolderIndex* folders) {
    FolderIndex own;
    FolderIndex& index = folders ? *folders : own;
    if (systemPath.empty())
        return workingFolder;
    if (systemPath.front() == '/')
        return fs::path(std::string(systemPath));

    bool hasDrive = systemPath.size() >= 2 && systemPath[1] == ':' &&
                    ((systemPath[0] >= 'a' && systemPath[0] <= 'z') ||
                     (systemPath[0] >= 'A' && systemPath[0] <= 'Z'));
    if (!hasDrive) {
        auto parts = splitComponents(systemPath);
        if (systemPath.front() == '\\')
            return appendMatching(product, parts, 0, index);
        return appendMatching(workingFolder, parts, 0, index, workingFolder.root_path());
    }

    char drive = upperChar(systemPath[0]);
    auto parts = splitComponents(systemPath.substr(2));
    if (drive == 'R')
        return appendMatching(product, parts, 0, index);
    if (drive == 'C' && !parts.empty() && equalsIgnoringCase(parts[0], "temp"))
        return appendMatching(scratchFolder(), parts, 1, index);
    return fs::path(std::string(systemPath));
}

}  // namespace vantor::platform
