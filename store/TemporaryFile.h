#pragma once
// A temporary file of a unique name beside the file it will replace, created
// exclusively (never through a link, never over another's file) and removed
// again unless kept. Every whole-file replacement writes through one.

#include <filesystem>
#include <memory>
#include <string_view>

#include "store/FileSystem.h"

namespace vantor::store {

class TemporaryFile {
public:
    // Named `baseName`.<pid>.<random> in `folder`.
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

// Replaces the file with `bytes` through a temporary file that is flushed,
// given the old file's mode and owner, and renamed over it; the folder is
// flushed last. A failure before the rename leaves the old file as it was.
void replaceWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vantor::store
