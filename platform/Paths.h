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

#include <filesystem>
#include <optional>
#include <string_view>

namespace vantor::platform {

namespace fs = std::filesystem;

// The folder that stands for drive R:.
fs::path productFolder();

// The private stand-in of c:\temp; created (mode 0700) when missing. Refuses
// (throws std::runtime_error) a folder owned by someone else or open to others.
fs::path scratchFolder();

// First entry of `folder` whose name equals `name` ignoring ASCII letter case,
// or nothing when there is none (or the folder cannot be read).
std::optional<fs::path> findEntryIgnoringCase(const fs::path& folder, std::string_view name);

// The path to use for the file `name` in `folder`: the existing entry that
// matches without regard to case, else folder/name spelt as given (so a file
// that is created gets the spelling the system uses).
fs::path fileInFolder(const fs::path& folder, std::string_view name);

// A path as the system writes it ("R:\Case\a.doc", "r:\", "c:\temp\x.rtf",
// "notes\a.txt", "/home/x/a.doc") turned into a local path. Relative paths are
// taken from `workingFolder`. Each component after the drive is matched
// without regard to letter case where an entry exists.
fs::path resolveSystemPath(std::string_view systemPath, const fs::path& workingFolder);

}  // namespace vantor::platform
