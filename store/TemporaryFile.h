#pragma once
// A temporary file of a unique name beside the file it will replace, created
// exclusively (never through a link, never over another's file) and removed
// again unless kept. Every whole-file replacement writes through one.
//
// The name carries the writing process's id, so that a temporary left by a
// process that was killed can be recognised and removed by the next program
// that takes the folder's lock (removeLeftoverTemporaries).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/FileSystem.h"

namespace vantor::store {

class TemporaryFile {
public:
    // Named `baseName`.vwtmp-<pid>-<random> in `folder`.
    TemporaryFile(const std::filesystem::path& folder, std::string_view baseName);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    File& file() { return *file_; }
    void close() { file_.reset(); }
    void keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    std::unique_ptr<File> file_;
    bool kept_ = false;
};

// The id of the process that wrote a temporary of this name; nothing for a
// name that is no temporary's.
std::optional<long> temporaryWriter(std::string_view fileName);

// Replaces the file with `bytes` through a temporary file that is flushed,
// given the old file's mode and owner, and renamed over it; the folder is
// flushed last. A failure before the rename leaves the old file as it was.
// A link in place of the file is replaced, never written through.
void replaceWholeFile(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporaries in `folder` and in its subfolders one level down
// (real folders only, never through a link) whose writing process is gone.
// Returns those that could not be removed.
std::vector<std::filesystem::path> removeLeftoverTemporaries(const std::filesystem::path& folder);

}  // namespace vantor::store
