#pragma once
// What the database reset window does to the data files, without a window:
// the three register purges are separate programs run with the folder "r:\";
// the other four empty or rewrite data files here.

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vantor::app {

enum class ResetAction {
    RemoveDeleted,
    ResetDeleted,
    RemoveClosed,
    ResetReminders,
    ResetClients,
    ResetRegister,
    ResetAmendments,
};

struct ResetActionInfo {
    ResetAction action;
    const char* buttonName;
    const char* caption;
    const char* confirmation;
    const char* purgeProgram;  // the purge program it runs, or nullptr
};

// The buttons from top to bottom.
const std::array<ResetActionInfo, 7>& resetActions();
const ResetActionInfo& resetActionInfo(ResetAction action);

// The data files an action changes or deletes.
std::vector<std::string_view> filesTouched(ResetAction action);

// Replaces each file by an empty one (hidden), all or nothing, under the
// folder's lock; a link in a file's place is replaced, never written through.
void emptyDataFiles(const std::filesystem::path& folder,
                    const std::vector<std::string_view>& names);
void emptyDataFile(const std::filesystem::path& folder, std::string_view name);

// Runs one of the four file resets in `folder` (the purges are programs).
// Throws FileError at the step that failed.
void resetDataFiles(ResetAction action, const std::filesystem::path& folder);

}  // namespace vantor::app
