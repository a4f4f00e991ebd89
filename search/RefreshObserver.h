#pragma once
// What a refresh of the case index tells the one who waits for it, and how it
// is asked to stop. Called on the thread that runs the refresh; a window
// forwards these to its own thread.

#include <filesystem>
#include <string>

namespace vantor::search {

class RefreshObserver {
public:
    virtual ~RefreshObserver() = default;

    // The register is being read and its files looked for on the drive.
    virtual void lookingForFiles() {}
    // File `done + 1` of `total` is about to be read.
    virtual void reading(int done, int total, const std::filesystem::path& file) {
        (void)done, (void)total, (void)file;
    }
    // A page image of `file` is being recognised as text (page counts from 1).
    virtual void recognising(const std::filesystem::path& file, int page, int pages) {
        (void)file, (void)page, (void)pages;
    }
    // `file` could not be read now; it is not read again until it changes.
    virtual void unreadable(const std::filesystem::path& file, const std::string& reason) {
        (void)file, (void)reason;
    }
    // Asked between files and pages: true stops the refresh, which keeps what
    // it has read so far.
    virtual bool cancelRequested() const { return false; }
};

}  // namespace vantor::search
