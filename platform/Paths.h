#pragma once
// Where the system's Windows paths live on this machine.
//
//  - Drive R: (any letter case) is the product folder: $VANTORWICK_R when set,
//    else the working folder.
//  - c:\temp is a private scratch folder of the user, mode 0700:
//    $XDG_RUNTIME_DIR/vantorwick, else $TMPDIR/vantorwick-<uid>, else
//    /tmp/vantorwick-<uid>. Never a shared, world-writable place.
//  - The rest of such a path has '\' turned into '/', and each component is
//    matched against the folder's entries without regard to letter case.
//  - Other drive letters have no stand-in: such a path is left as written, so
//    it names nothing here and opening it fails like a missing drive.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vantor::platform {

namespace fs = std::filesystem;

// The folder that stands for drive R:, always absolute.
fs::path productFolder();

// The private stand-in of c:\temp; created (mode 0700) when missing. Refuses
// (throws std::runtime_error) a folder owned by someone else, open to others,
// or that is not a real folder (a symbolic link).
fs::path scratchFolder();

// The folder that stands for drive R: for a program or tool working on
// `workingFolder`: $VANTORWICK_R when set, else that folder (absolute), never
// the current folder of a command-line tool given another one.
fs::path driveFor(const fs::path& workingFolder);

// A folder given on a command line, as the system writes it ("r:\",
// "R:\Case\", "/media/x/") or as a local path, turned into a local folder:
// drive R: is $VANTORWICK_R, else the current folder; a relative folder is
// taken from the current one. "/media/x" and "/media/x/" name one folder.
fs::path folderArgument(std::string_view argument);

// What a folder's listing said of an entry that was found.
enum class EntryKind {
    Unknown,  // found by its name alone, or a link: ask the disk
    File,     // a regular file (or a link to one)
    Other,    // a folder, a device, ...
};

// Remembers the entries of each folder it is asked about, so that one
// operation (a search, a check, a list) lists a folder at most once however
// many names it looks up there. The exact spelling is tried first and costs
// one lstat; only a miss lists the folder. Keep one for one operation only:
// entries made or removed after a folder was listed are not seen.
class FolderIndex {
public:
    FolderIndex();
    ~FolderIndex();
    FolderIndex(FolderIndex&&) noexcept;
    FolderIndex& operator=(FolderIndex&&) noexcept;

    // As findEntryIgnoringCase(); `kind`, when given, gets what is known of
    // the entry found without another look at the disk.
    std::optional<fs::path> find(const fs::path& folder, std::string_view name,
                                 EntryKind* kind = nullptr);
    // As fileInFolder(); `kind` as for find(), Unknown when nothing was found.
    fs::path fileIn(const fs::path& folder, std::string_view name, EntryKind* kind = nullptr);
    // How many folders were listed (for tests and benchmarks).
    std::size_t listings() const { return listings_; }
    // Whether `path` was a regular file when its folder was listed in this
    // operation: a check over many records then needs no stat of each.
    bool listedAsFile(const fs::path& path) const;

private:
    struct ExactHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    // One folder's names as its listing gave them (defined with the code).
    class Listing;
    const Listing* listed(const fs::path& folder) const;
    const Listing& listing(const fs::path& folder);
    std::unordered_map<std::string, std::unique_ptr<Listing>, ExactHash, std::equal_to<>> folders_;
    std::size_t listings_ = 0;
};

// The entry of `folder` whose name equals `name` ignoring ASCII letter case,
// or nothing when there is none (or the folder cannot be read). When several
// entries differ only in case, the exact spelling wins, else the one that
// sorts first, so the answer does not depend on the directory's order.
std::optional<fs::path> findEntryIgnoringCase(const fs::path& folder, std::string_view name);

// The path to use for the file `name` in `folder`: the existing entry that
// matches without regard to case, else folder/name spelt as given (so a file
// that is created gets the spelling the system uses). A folder that exists
// but cannot be listed gives the exact spelling only when that entry exists;
// else FileError ("list folder", with the reason).
fs::path fileInFolder(const fs::path& folder, std::string_view name);

// A path as the system writes it ("R:\Case\a.doc", "r:\", "c:\temp\x.rtf",
// "notes\a.txt", "/home/x/a.doc") turned into a local path. Relative paths are
// taken from `workingFolder`; a path beginning with '\' from the root of drive
// R:, where the system always runs. Each component after the drive is matched
// without regard to letter case where an entry exists; a path that begins with
// '/' is already local and stays as it is. Drive R: is driveFor(workingFolder).
fs::path resolveSystemPath(std::string_view systemPath, const fs::path& workingFolder);
// The same with drive R: given, and optionally the folder index of the
// operation, so that many paths resolved in one go list each folder once.
fs::path resolveSystemPath(std::string_view systemPath, const fs::path& workingFolder,
                           const fs::path& product, FolderIndex* folders = nullptr);

// Resolves the paths stored in the records of one working folder for one
// operation: drive R: is driveFor(workingFolder), folders are listed at most
// once. Make one per operation (a refresh, a check, a page, a deletion).
class StoredPaths {
public:
    explicit StoredPaths(fs::path workingFolder);
    StoredPaths(fs::path workingFolder, fs::path drive);
    // `kind`, when given, gets what the folder's listing knows of the file.
    fs::path resolve(std::string_view systemPath, EntryKind* kind = nullptr);
    const fs::path& drive() const { return drive_; }
    const fs::path& workingFolder() const { return workingFolder_; }
    const FolderIndex& folders() const { return folders_; }

private:
    fs::path workingFolder_;
    fs::path drive_;
    FolderIndex folders_;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    // By the stored spelling.
    std::unordered_map<std::string, fs::path, TextHash, std::equal_to<>> resolvedFolders_;
};

// A local folder as records and hand-off files store it, so that a register
// keeps working when the drive is mounted elsewhere or opened on Windows: a
// folder inside `product` in the drive's own form "R:\Case\" (backslashes,
// trailing backslash, the entries' own spelling), any other folder as its full
// path ending in '/'. resolveSystemPath() reads either form back.
std::string storedFolder(const fs::path& localFolder, const fs::path& product = productFolder());

// ASCII upper-case and case-insensitive equality, as the system compares names.
std::string upperCase(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vantor::platform
