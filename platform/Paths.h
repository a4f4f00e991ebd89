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
#include <optional>
#include <string_view>

namespace vantor::platform {

namespace fs = std::filesystem;

// The folder that stands for drive R:, always absolute.
fs::path productFolder();

// The private stand-in of c:\temp; created (mode 0700) when missing. Refuses
// (throws std::runtime_error) a folder owned by someone else, open to others,
// or that is not a real folder (a symbolic link).
fs::path scratchFolder();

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
// '/' is already local and stays as it is.
fs::path resolveSystemPath(std::string_view systemPath, const fs::path& workingFolder);
// The same with drive R: given: the command-line tools take it to be the folder
// they work on unless VANTORWICK_R says otherwise.
fs::path resolveSystemPath(std::string_view systemPath, const fs::path& workingFolder,
                           const fs::path& product);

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
