/*
 * Replaces several files of one folder together. Each replace or remove records a step, with a
 * finished, flushed and hidden temporary for a replacement. commit turns the steps into a journal,
 * carries them out and deletes it. carryOut can run again over steps already done, so
 * finishInterruptedReplacement can finish a journal left by a program that was cut off.
 */
#include "store/ReplacementSet.h"

#include <sys/stat.h>

#include <cerrno>
#include <sstream>

#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "store/FileSystem.h"

namespace vantor::store {
namespace {

constexpr std::string_view kJournalHeader = "vantorwick journal 1";

// Rejects empty names, "." and "..", and any name with a slash or NUL, so folder / name is an
// entry directly in the folder.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool isRegularFile(const fs::path& path) {
    // lstat does not follow links, so a symbolic link counts as not a regular file.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct JournalStep {
    bool rename = false;
    std::string temporary;
    std::string target;
};

std::string journalText(const std::vector<JournalStep>& steps) {
    std::string text = std::string(kJournalHeader) + "\n";
    for (const auto& step : steps)
        text += step.rename ? "rename " + step.temporary + " " + step.target + "\n"
                            : "remove " + step.target + "\n";
    return text;
}

// The steps of a journal, or nothing when it is not one this system wrote.
std::optional<std::vector<JournalStep>> parseJournal(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kJournalHeader)
        return std::nullopt;
    std::vector<JournalStep> steps;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::istringstream words(line);
        std::string verb, first, second, more;
        words >> verb >> first >> second >> more;
        // A fourth word, an unknown verb, a name that is not plain, or a rename temporary that
        // temporaryWriter rejects discards the whole journal, not just the line.
        if (!more.empty())
            return std::nullopt;
        if (verb == "rename" && isPlainName(first) && isPlainName(second) &&
            temporaryWriter(first)) {
            steps.push_back({true, first, second});
        } else if (verb == "remove" && isPlainName(first) && second.empty()) {
            steps.push_back({false, {}, first});
        } else {
            return std::nullopt;
        }
    }
    return steps;
}

// Carries the steps out; a step already done (its temporary gone) is
// skipped, so that this may run again after being cut off itself.
void carryOut(const fs::path& folder, const std::vector<JournalStep>& steps,
              std::vector<std::string>* done) {
    FileSystem& files = fileSystem();
    for (const auto& step : steps) {
        const fs::path target = folder / step.target;
        if (step.rename) {
            const fs::path temporary = folder / step.temporary;
            // A missing temporary means this rename was already done, so the step is skipped but
            // still counted in done.
            if (isRegularFile(temporary)) {
                // Attributes are cleared from the target before it is replaced or deleted, and the
                // renamed file is hidden again at once.
                platform::fileAttributes().clear(target);
                files.rename(temporary, target);
                platform::fileAttributes().setHidden(target);
            }
        } else {
            platform::fileAttributes().clear(target);
            files.remove(target);
        }
        if (done)
            done->push_back(step.target);
    }
    // Makes the renames and deletions durable before the journal is deleted.
    files.syncFolder(folder);
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

}  // namespace

// folder_ is declared before lock_, so it is initialised first and the lock is taken on the moved
// path.
ReplacementSet::ReplacementSet(fs::path folder) : folder_(std::move(folder)), lock_(folder_) {}

ReplacementSet::~ReplacementSet() = default;

void ReplacementSet::replace(std::string_view name,
                             const std::function<void(File& temporary)>& write) {
    if (!isPlainName(name))
        throw FileError("replace", folder_ / name, "not a plain file name of the folder");
    auto temporary = std::make_unique<TemporaryFile>(folder_, name);
    write(temporary->file());
    const fs::path target = folder_ / name;
    // Mode and owner come only from a regular file; a link or a missing target leaves the
    // temporary as created.
    if (isRegularFile(target)) {
        if (const auto old = fileSystem().status(target))
            temporary->file().takeModeAndOwner(*old);
    }
    temporary->file().sync();
    temporary->close();
    // Hidden before it takes the name, so the data file is never seen unhidden.
    platform::fileAttributes().setHidden(temporary->path());
    steps_.push_back({std::string(name), std::move(temporary)});
}

void ReplacementSet::replace(std::string_view name, std::string_view bytes) {
    replace(name, [&](File& file) { file.writeAt(0, bytes.data(), bytes.size()); });
}

void ReplacementSet::remove(std::string_view name) {
    if (!isPlainName(name))
        throw FileError("delete", folder_ / name, "not a plain file name of the folder");
    steps_.push_back({std::string(name), nullptr});
}

std::vector<std::string> ReplacementSet::names() const {
    std::vector<std::string> names;
    for (const auto& step : steps_)
        names.push_back(step.target);
    return names;
}

void ReplacementSet::commit() {
    // A second commit does nothing, even after the first one threw.
    if (committed_)
        return;
    std::vector<JournalStep> steps;
    for (const auto& step : steps_) {
        if (step.temporary)
            steps.push_back({true, step.temporary->path().filename().string(), step.target});
        else
            steps.push_back({false, {}, step.target});
    }
    // The journal takes its name by a rename: it is there whole or not at all.
    replaceWholeFile(folder_ / kJournalFileName, journalText(steps));
    // From here on the temporaries belong to the journal.
    for (auto& step : steps_)
        if (step.temporary)
            step.temporary->keep();
    committed_ = true;
    std::vector<std::string> done;
    try {
        carryOut(folder_, steps, &done);
    } catch (const FileError& e) {
        std::vector<std::string> pending;
        // done grows by one after each finished step, so the failing step is the first pending
        // one: with three steps and a failure in the second, done is [first] and pending is
        // [second, third].
        for (std::size_t i = done.size(); i < steps.size(); ++i)
            pending.push_back(steps[i].target);
        throw FileError(e.operation(), e.path(),
                        e.reason() + "; replaced: " + joined(done) + "; not yet replaced: " +
                            joined(pending) +
                            " (finished by the next program that opens this folder)");
    }
    // The journal goes only after every step is done, then the folder is synced so its removal
    // lasts.
    fileSystem().remove(folder_ / kJournalFileName);
    fileSystem().syncFolder(folder_);
}

bool finishInterruptedReplacement(const fs::path& folder) {
    const fs::path journal = folder / kJournalFileName;
    struct stat st {};
    if (::lstat(journal.c_str(), &st) != 0)
        return false;
    std::optional<std::vector<JournalStep>> steps;
    if (S_ISREG(st.st_mode)) {
        auto file = fileSystem().open(journal, OpenMode::Read);
        // At most 1 << 20 bytes are read, and text is cut to the count readAt returns.
        std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), 1 << 20)),
                         '\0');
        text.resize(file->readAt(0, text.data(), text.size()));
        steps = parseJournal(text);
    }
    // A journal that is not a regular file, or that fails to parse, lands here.
    if (!steps) {
        // Not ours: kept for a person to look at, never acted on.
        fileSystem().rename(journal, folder / (std::string(kJournalFileName) + ".unknown"));
        return true;
    }
    // Same order as commit: finish every step, delete the journal, then sync the folder.
    carryOut(folder, *steps, nullptr);
    fileSystem().remove(journal);
    fileSystem().syncFolder(folder);
    return true;
}

}  // namespace vantor::store
