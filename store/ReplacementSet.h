#pragma once
// Several files of one folder replaced all or nothing.
//
// Every new file is first written completely to a temporary beside its
// target (TemporaryFile: exclusive, never through a link, flushed, given the
// old file's mode and owner). commit() then writes a small journal,
// .vantorwick.journal, naming each rename (and deletion) still to do, makes
// it durable, carries the steps out, and deletes the journal. A program cut
// off during the steps leaves the journal behind; the next program that
// takes the folder's lock finishes the steps (finishInterruptedReplacement),
// the way a database finishes a commit that was cut off. Before the journal
// exists, nothing has changed: the temporaries are leftovers, removed as
// such. The set holds the folder's lock from its creation to its end.
//
// Journal format, one step a line, names only (no folder part):
//   vantorwick journal 1
//   rename TEMPORARY TARGET
//   remove TARGET

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/FolderLock.h"
#include "store/TemporaryFile.h"

namespace vantor::store {

namespace fs = std::filesystem;

inline constexpr std::string_view kJournalFileName = ".vantorwick.journal";

class ReplacementSet {
public:
    explicit ReplacementSet(fs::path folder);
    ~ReplacementSet();
    ReplacementSet(const ReplacementSet&) = delete;
    ReplacementSet& operator=(const ReplacementSet&) = delete;

    // Writes the new content of `name` (a file of the folder) through `write`,
    // which fills the temporary; it is flushed at once.
    void replace(std::string_view name, const std::function<void(File& temporary)>& write);
    void replace(std::string_view name, std::string_view bytes);
    // `name` is deleted at commit.
    void remove(std::string_view name);

    // Carries out every step. A failure throws FileError saying which files
    // were replaced and which were not yet (those are finished by the next
    // program that takes the lock).
    void commit();

    // The names replaced or deleted by the set, in order.
    std::vector<std::string> names() const;

private:
    struct Step {
        std::string target;
        std::unique_ptr<TemporaryFile> temporary;  // null: a deletion
    };
    fs::path folder_;
    FolderLock lock_;
    std::vector<Step> steps_;
    bool committed_ = false;
};

// Finishes the steps of a journal left in `folder` by a program that was cut
// off, then deletes the journal; nothing when there is none. A journal that
// names anything but plain names of the folder is set aside unused.
// Returns whether there was one.
bool finishInterruptedReplacement(const fs::path& folder);

}  // namespace vantor::store
