#include "platform/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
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

// What lstat says of an entry; nothing when there is none.
std::optional<EntryKind> entryKind(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    if (S_ISREG(info.st_mode))
        return EntryKind::File;
    return S_ISLNK(info.st_mode) ? EntryKind::Unknown : EntryKind::Other;
}

const std::string& folderKey(const fs::path& folder) {
    static const std::string here = ".";
    return folder.empty() ? here : folder.native();
}

// Closes a listed folder however the listing ends.
struct FolderStream {
    DIR* stream;
    ~FolderStream() {
        if (stream)
            ::closedir(stream);
    }
};

}  // namespace

// The names of one folder, looked up ignoring ASCII letter case. A large
// case keeps tens of thousands of documents in one folder, each looked up
// once: the names lie back to back in one buffer, and each slot of an open
// table holds part of a name's hash and where the name lies, so a lookup
// reads one slot and one name. (A node-based set reads four places, each a
// cache miss once the folder no longer fits in the processor's cache.)
class FolderIndex::Listing {
public:
    struct Entry {
        std::string_view spelling;
        bool file = false;
    };

    std::error_code error;  // set when the folder could not be read

    // While reading the folder: one name, and whether it is a regular file.
    void add(std::string_view name, bool file) {
        const std::size_t at = names_.size();
        if (name.size() > kMaxName || at > kMaxStart) {
            error = std::make_error_code(std::errc::value_too_large);
            return;
        }
        const auto size = static_cast<std::uint16_t>(name.size());
        names_.push_back(file ? '\1' : '\0');
        names_.append(reinterpret_cast<const char*>(&size), sizeof size);
        names_.append(name);
        starts_.push_back(static_cast<std::uint32_t>(at));
    }

    // Once every name is read. Of the names equal ignoring case, the table
    // keeps the spelling that sorts first; `twins` has each of their spellings.
    void index() {
        std::size_t capacity = 16;
        while (capacity < 2 * starts_.size())
            capacity *= 2;
        slots_.assign(capacity, 0);
        for (const std::uint32_t start : starts_) {
            const Entry entry = entryAt(start);
            const std::uint64_t hash = foldedHash(entry.spelling);
            std::uint64_t& slot = slots_[slotOf(hash, entry.spelling)];
            if (slot == 0) {
                slot = (hash & kTagMask) | (std::uint64_t{start} + 1);
                continue;
            }
            const Entry known = entryAt(startOf(slot));
            twins.try_emplace(std::string(known.spelling), known.file);
            twins.try_emplace(std::string(entry.spelling), entry.file);
            if (entry.spelling < known.spelling)
                slot = (hash & kTagMask) | (std::uint64_t{start} + 1);
        }
        starts_ = {};
    }

    std::optional<Entry> find(std::string_view name) const {
        if (slots_.empty())
            return std::nullopt;
        const std::uint64_t slot = slots_[slotOf(foldedHash(name), name)];
        if (slot == 0)
            return std::nullopt;
        return entryAt(startOf(slot));
    }

    // Every spelling of names that differ only in case, and whether it is a file.
    std::unordered_map<std::string, bool, ExactHash, std::equal_to<>> twins;

private:
    static constexpr std::size_t kHeader = 3;  // whether a file, then the length
    static constexpr std::size_t kMaxName = 0xFFFF;
    static constexpr std::size_t kMaxStart = 0xFFFFFFFEu;
    static constexpr std::uint64_t kTagMask = 0xFFFFFFFF00000000ull;

    static std::uint64_t foldedHash(std::string_view name) {
        std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the upper-case name
        for (char c : name) {
            hash ^= static_cast<unsigned char>(upperChar(c));
            hash *= 1099511628211ull;
        }
        return hash;
    }
    static std::uint32_t startOf(std::uint64_t slot) {
        return static_cast<std::uint32_t>((slot & ~kTagMask) - 1);
    }

    Entry entryAt(std::uint32_t start) const {
        std::uint16_t size = 0;
        std::memcpy(&size, names_.data() + start + 1, sizeof size);
        return {std::string_view(names_).substr(start + kHeader, size), names_[start] != '\0'};
    }

    // Where the slot holding `name` ignoring case lies, else the empty one
    // where it goes.
    std::size_t slotOf(std::uint64_t hash, std::string_view name) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0 || ((slot & kTagMask) == (hash & kTagMask) &&
                              equalsIgnoringCase(entryAt(startOf(slot)).spelling, name)))
                return i;
        }
    }

    std::string names_;
    std::vector<std::uint32_t> starts_;  // while reading
    std::vector<std::uint64_t> slots_;   // hash's upper half | start + 1; 0 is empty
};

FolderIndex::FolderIndex() = default;
FolderIndex::~FolderIndex() = default;
FolderIndex::FolderIndex(FolderIndex&&) noexcept = default;
FolderIndex& FolderIndex::operator=(FolderIndex&&) noexcept = default;

const FolderIndex::Listing* FolderIndex::listed(const fs::path& folder) const {
    const auto it = folders_.find(folderKey(folder));
    return it == folders_.end() ? nullptr : it->second.get();
}

const FolderIndex::Listing& FolderIndex::listing(const fs::path& folder) {
    const std::string& where = folderKey(folder);
    auto [it, added] = folders_.try_emplace(where);
    if (!added)
        return *it->second;
    ++listings_;
    it->second = std::make_unique<Listing>();
    Listing& listing = *it->second;
    // readdir rather than a directory_iterator: a folder of a large case
    // holds tens of thousands of names, and the listing's own type of each
    // spares making a path of every one.
    FolderStream folderStream{::opendir(where.c_str())};
    if (!folderStream.stream) {
        listing.error = std::error_code(errno, std::generic_category());
        return listing;
    }
    const auto isFile = [&](const ::dirent& entry) {
        if (entry.d_type == DT_REG)
            return true;
        if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
            return false;
        // A link counts as what it leads to, as the system sees it.
        struct stat info {};
        return ::stat((fs::path(where) / entry.d_name).c_str(), &info) == 0 &&
               S_ISREG(info.st_mode);
    };
    for (;;) {
        errno = 0;
        const ::dirent* entry = ::readdir(folderStream.stream);
        if (!entry) {
            if (errno != 0)
                listing.error = std::error_code(errno, std::generic_category());
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        listing.add(name, isFile(*entry));
    }
    listing.index();
    return listing;
}

std::optional<fs::path> FolderIndex::find(const fs::path& folder, std::string_view name,
                                          EntryKind* kind) {
    EntryKind unused;
    EntryKind& found = kind ? *kind : unused;
    found = EntryKind::Unknown;
    if (name.empty() || name == "." || name == ".." ||
        name.find('/') != std::string_view::npos)
        return std::nullopt;
    const auto exact = [&] { return folder / name; };
    // A folder listed already answers without asking the disk; an entry made
    // since is still found by its exact name.
    const Listing* known = listed(folder);
    const bool listedBefore = known != nullptr;
    if (!known) {
        fs::path path = exact();
        if (auto there = entryKind(path)) {
            found = *there;
            return path;
        }
        known = &listing(folder);
    }
    if (const auto entry = known->find(name)) {
        if (entry->spelling == name) {
            found = entry->file ? EntryKind::File : EntryKind::Other;
            return exact();
        }
        if (!known->twins.empty()) {
            if (auto twin = known->twins.find(name); twin != known->twins.end()) {
                found = twin->second ? EntryKind::File : EntryKind::Other;
                return exact();
            }
        }
        found = entry->file ? EntryKind::File : EntryKind::Other;
        return folder / entry->spelling;
    }
    if (listedBefore) {
        fs::path path = exact();
        if (auto there = entryKind(path)) {
            found = *there;
            return path;
        }
    }
    return std::nullopt;
}

bool FolderIndex::listedAsFile(const fs::path& path) const {
    const Listing* known = listed(path.parent_path());
    if (!known)
        return false;
    const std::string name = path.filename().string();
    if (auto twin = known->twins.find(name); twin != known->twins.end())
        return twin->second;
    const auto entry = known->find(name);
    return entry && entry->spelling == name && entry->file;
}

fs::path FolderIndex::fileIn(const fs::path& folder, std::string_view name, EntryKind* kind) {
    if (auto found = find(folder, name, kind))
        return *found;
    fs::path spelt = folder / name;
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

fs::path StoredPaths::resolve(std::string_view systemPath, EntryKind* kind) {
    if (kind)
        *kind = EntryKind::Unknown;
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
    const std::string_view folderPart =
        cut == std::string_view::npos ? std::string_view() : systemPath.substr(0, cut + 1);
    auto known = resolvedFolders_.find(folderPart);
    if (known == resolvedFolders_.end()) {
        fs::path local = folderPart.empty()
                             ? workingFolder_
                             : resolveSystemPath(folderPart, workingFolder_, drive_, &folders_);
        if (!local.has_filename() && local.has_relative_path())
            local = local.parent_path();
        known = resolvedFolders_.emplace(std::string(folderPart), std::move(local)).first;
    }
    return folders_.fileIn(known->second, name, kind);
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
