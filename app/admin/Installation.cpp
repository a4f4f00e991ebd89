/*
 * Builds a product installation on another drive and writes it there. installationTextFiles,
 * installationDataFiles and installationCopies each describe part of what is written. install adds
 * up their byte sizes for progress, then takes the target's folder lock. It writes the access-code
 * record, the text files, the emptied data files, the hidden folders and the copies, in that
 * order. newCaseRefusal checks a title and code before createEmptyCase reuses install with the
 * data folder as source, so only what is found there is copied.
 */
#include "app/admin/Installation.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "store/AccessCodeFile.h"
#include "store/Backup.h"
#include "store/CaseRegister.h"
#include "store/ClientFiles.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/TemporaryFile.h"
#include "store/Records.h"
#include "store/ReminderFile.h"
#include "store/Text.h"

namespace vantor::app {
namespace {

// Lengths the access-code record is cut to: the transformed code and the case title; they match
// kLongestAccessCode and kLongestCaseTitle.
constexpr std::size_t kCodeCapacity = 10;
constexpr std::size_t kTitleCapacity = 60;

// clearFirst clears the target's attributes before writing, so a hidden or read-only copy already
// there can be overwritten; hidden sets the hidden attribute after the copy.
struct ProgramCopy {
    std::string_view name;
    bool clearFirst;
    bool hidden;
};

// The product folder's files in the order the installation copies them.
constexpr ProgramCopy kProductFiles[] = {
    {"Start_Here.exe", false, false},
    {"VantorReadAloud.exe", false, false},
    {"VantorEdit.exe", false, false},
    {"Vantorwick.exe", false, false},
    {"VantorViewer.exe", false, false},
    {"Vantorwicks_Operation_Manual.pdf", false, false},
    {"Vantorwicks_Operation_Manual.Html", false, false},
    {"noticeandlauncher_instructions.pdf", false, false},
    {"Sweep_Closed_Records.exe", true, true},
    {"Sweep_Deleted_Records.exe", true, true},
    {"Reset_Deleted_Entries.exe", true, true},
    {"sdelete.exe", true, false},
    {"Restart_Vantorwick.dll", true, true},
    {"VantorwickApp.exe", true, true},
};

// Looked for only inside the keyword search folder of the source, each copied only when present.
constexpr std::string_view kKeywordSearchFiles[] = {
    "AstroGrep.AdminProcess.exe",
    "AstroGrep.AdminProcess.exe.config",
    "AstroGrep.Common.dll",
    "AstroGrep.exe",
    "AstroGrep.exe.config",
    "AstroGrep_256x256.png",
    "CommandLine.dll",
    "DocumentFormat.OpenXml.dll",
    "ExcelDataReader.dll",
    "ExcelNumberFormat.dll",
    "ICSharpCode.AvalonEdit.dll",
    "ICSharpCode.SharpZipLib.dll",
    "IFilterTextReader.dll",
    "libAstroGrep.dll",
    "license.text",
    "NLog.dll",
    "readme.txt",
    "TagLibSharp.dll",
    "Uninstall.exe",
};

std::string withoutProgramExtension(std::string_view name) {
    // Example: "Vantorwick.exe" gives "Vantorwick"; a name that is exactly ".exe" is returned
    // whole, because the name must be longer than the extension.
    for (std::string_view extension : {".exe", ".dll"}) {
        if (name.size() > extension.size() && name.ends_with(extension))
            return std::string(name.substr(0, name.size() - extension.size()));
    }
    return std::string(name);
}

bool isProgramName(std::string_view name) {
    // The test is case-sensitive, so "X.EXE" does not count as a program name here.
    return name.ends_with(".exe") || name.ends_with(".dll");
}

std::optional<fs::path> regularFile(const fs::path& folder, std::string_view name) {
    // A match may differ in letter case; a folder with the name, or an entry whose status cannot
    // be read, is treated as absent.
    auto found = platform::findEntryIgnoringCase(folder, name);
    std::error_code error;
    if (found && fs::is_regular_file(*found, error))
        return found;
    return std::nullopt;
}

void addIfPresent(std::vector<FileCopy>& copies, const fs::path& folder, std::string_view name,
                  std::string target, bool clearFirst, bool hidden) {
    // A missing file is skipped without error, so an incomplete product folder just yields fewer
    // copies.
    if (auto found = regularFile(folder, name))
        copies.push_back({*found, std::move(target), clearFirst, hidden});
}

void makeHiddenFolder(const fs::path& folder) {
    // Like the system, a folder that cannot be made is not reported here;
    // the copies into it then fail and name their file.
    ::mkdir(folder.c_str(), 0700);
    // The hidden attribute is set even when mkdir did nothing, so a folder that already exists is
    // hidden as well.
    platform::fileAttributes().setHidden(folder);
}

std::uint64_t textSize(const TextFile& file) {
    std::uint64_t size = 0;
    // Two bytes are added per line for its CR LF end; lines "ab" and "" count 4 + 2 = 6 bytes.
    for (const std::string& line : file.lines)
        size += line.size() + 2;
    return size;
}

}  // namespace

// The list order is the write order. copyfiles.bat, createhtmllist.bat and mappingdrive.bat are
// cleared first and hidden; Shredd_Files.bat is cleared first but stays visible.
std::vector<TextFile> installationTextFiles(const InstallationDetails& d) {
    return {
        {"autorun.inf",
         {"[autorun]", "shellexecute=\"NoticeAndLauncher.exe\"", "Action=See Disclaimer",
          "label= " + d.caseTitle, "icon=NoticeAndLauncher.exe", "seAutoPlay=1"}},
        {"USB_ID.txt",
         {"Client: " + d.client, "Solicitor: " + d.solicitor, "Date USB Issued: " + d.dateIssued,
          "Number Of USB's Sent: " + d.numberSent, "USB ID: " + d.usbId}},
        {"cleanup.bat",
         {"set path=%path%;r:\\", "del c:\\temp\\*.doc", "del c:\\temp\\*.html",
          "mappingdrive %1"}},
        {"copyfiles.bat", {"xcopy r:\\*.* %1 /e"}, true, true},
        {"createhtmllist.bat", {"dir *.html /b /on > htmllist.lst"}, true, true},
        {"edit.cfg", {"VantorEdit.exe"}},
        {"Logamendments.txt",
         {"By renaming or deleting this file (LogAmendments), you will DISABLE the need to enter "
          "a reason for amendment, entry form request !!!!!!"}},
        {"mappingdrive.bat", {"subst r: /d", "subst r: %1"}, true, true},
        {"viewreminders.txt",
         {"This file must exist for Vantorwick to automatically open reminders for the selected "
          "record !!!!",
          "You can DISABLE the Vantorwick's Reminders Screen, by either renaming this text file "
          "(viewreminders.txt) or by just deleting it !!!!",
          "(renaming the file or delete it (viewreminders.txt), will stop the automatica opening "
          "of the reminders  !!!!!"}},
        {"welcomee.txt",
         {"Welcome to Vantor lock",
          "**** You can DISABLE the Vantorwick's Welcome Message, by either renaming this text "
          "file (welcome.txt) or by just deleting it !!!! ****",
          "",
          "Alternatively, you can use your own by just type your desired message onto the top "
          "line !!!!"}},
        {"Shredd_Files.bat", {"sdelete -nobanner -p 1 %1"}, true},
    };
}

// Static, so the returned reference stays valid after the call.
const std::vector<std::string_view>& installationDataFiles() {
    static const std::vector<std::string_view> files = {
        store::kClientRefsFileName, store::kClientDetailsFileName, store::kRegisterFileName,
        store::kReminderFileName};
    return files;
}

std::vector<FileCopy> installationCopies(const fs::path& source) {
    std::vector<FileCopy> copies;
    for (const ProgramCopy& file : kProductFiles) {
        // The launcher is copied twice: once under the name the autorun file starts, and once
        // under its own name.
        const bool launcher = file.name == "Start_Here.exe";
        if (launcher) {
            // The autorun file starts the launcher under this name.
            addIfPresent(copies, source, file.name, "NoticeAndLauncher.exe", false, false);
            // The extensionless Linux launcher is renamed in the same way.
            addIfPresent(copies, source, "Start_Here", "NoticeAndLauncher", false, false);
        }
        addIfPresent(copies, source, file.name, std::string(file.name), file.clearFirst,
                     file.hidden);
        // For "Vantorwick.exe" this also adds "Vantorwick" when it is present, with the same clear
        // and hidden flags as the Windows program.
        if (isProgramName(file.name)) {
            const std::string linuxName = withoutProgramExtension(file.name);
            addIfPresent(copies, source, linuxName, linuxName, file.clearFirst, file.hidden);
        }
    }
    // The spelling folder whole: the system's spelling files, or here the
    // dictionary pair and the word lists.
    if (auto spelling = platform::findEntryIgnoringCase(source, kSpellingFolder)) {
        std::error_code error;
        std::vector<fs::path> files;
        // A spelling folder that cannot be opened yields no files; subfolders and other
        // non-regular entries are skipped.
        for (const auto& entry : fs::directory_iterator(*spelling, error)) {
            std::error_code ignored;
            if (entry.is_regular_file(ignored))
                files.push_back(entry.path());
        }
        // Sorted so the copy order does not depend on the order the directory is listed in.
        std::sort(files.begin(), files.end());
        // Targets use the fixed folder name with the file's found name, whatever the letter case
        // of the source folder.
        for (const fs::path& file : files)
            copies.push_back({file, std::string(kSpellingFolder) + "/" + file.filename().string(),
                              false, false});
    }
    if (auto search = platform::findEntryIgnoringCase(source, kKeywordSearchFolder)) {
        for (std::string_view name : kKeywordSearchFiles)
            addIfPresent(copies, *search, name,
                         std::string(kKeywordSearchFolder) + "/" + std::string(name), false, false);
    }
    return copies;
}

bool holdsDataFiles(const fs::path& target) {
    // Finding any one backed-up data file, in any letter case, is enough.
    for (std::string_view name : store::backedUpDataFiles()) {
        if (platform::findEntryIgnoringCase(target, name))
            return true;
    }
    return false;
}

void install(const fs::path& source, const fs::path& target, const InstallationDetails& details,
             const std::function<void(const InstallProgress&)>& onProgress) {
    const auto texts = installationTextFiles(details);
    const auto copies = installationCopies(source);

    InstallProgress progress;
    // The total starts with the record size, because the access-code file is written first.
    progress.total = store::RecordLayout<store::AccessCodeRecord>::size;
    for (const TextFile& text : texts)
        progress.total += textSize(text);
    for (const FileCopy& copy : copies) {
        std::error_code error;
        const auto size = fs::file_size(copy.source, error);
        // A copy whose size cannot be read adds nothing to the total.
        progress.total += error ? 0 : size;
    }
    // Each call reports progress, even for zero bytes; starting uses this to show the new file
    // name before any of its bytes are written.
    const auto advance = [&](std::uint64_t bytes) {
        progress.done += bytes;
        if (onProgress)
            onProgress(progress);
    };
    const auto starting = [&](const fs::path& file) {
        progress.file = file.string();
        advance(0);
    };

    // One writer at a time on the drive being installed, as everywhere.
    const store::FolderLock lock(target);
    const store::AccessCodeFile codeFile(target);
    starting(codeFile.path());
    // The code is transformed and then cut to 10 bytes; the title is cut to its first 60 bytes, so
    // a 75-byte title keeps 60.
    codeFile.write(
        {store::transformAccessCode(details.code).substr(0, kCodeCapacity),
         details.caseTitle.substr(0, std::min(details.caseTitle.size(), kTitleCapacity))});
    advance(store::RecordLayout<store::AccessCodeRecord>::size);

    for (const TextFile& text : texts) {
        const fs::path path = platform::fileInFolder(target, text.name);
        starting(path);
        if (text.clearFirst)
            platform::fileAttributes().clear(path);
        store::writeLines(path, text.lines);
        if (text.hidden)
            platform::fileAttributes().setHidden(path);
        advance(textSize(text));
    }

    // Data files add no bytes, so progress is not advanced for them. Attributes are cleared so an
    // existing hidden or read-only file can be replaced by an empty one, which is then hidden
    // again.
    for (std::string_view name : installationDataFiles()) {
        const fs::path path = platform::fileInFolder(target, name);
        starting(path);
        platform::fileAttributes().clear(path);
        store::replaceWholeFile(path, {});
        platform::fileAttributes().setHidden(path);
    }

    // Made before the copies, because the spelling and search copies land inside these folders.
    for (std::string_view folder : {kSpellingFolder, kKeywordSearchFolder})
        makeHiddenFolder(platform::fileInFolder(target, folder));
    for (const FileCopy& copy : copies) {
        // targetName may hold a subfolder, such as "addict/en_GB.dic".
        const fs::path path = target / copy.targetName;
        starting(path);
        if (copy.clearFirst)
            platform::fileAttributes().clear(path);
        // copyFile is given advance, so progress moves as the file's bytes are copied.
        store::copyFile(copy.source, path, advance);
        // Programs stay programs; a FAT drive has no modes and says no.
        std::error_code ignored;
        // Copying the source's mode bits keeps Linux programs executable; a failure is ignored.
        fs::permissions(path, fs::status(copy.source, ignored).permissions(), ignored);
        if (copy.hidden)
            platform::fileAttributes().setHidden(path);
    }
}

std::optional<std::string> newCaseRefusal(const std::string& title, const std::string& code,
                                          const std::string& codeAgain) {
    // Rules are checked in this order and the first failing one is reported; an empty title and an
    // empty code report only the title.
    if (title.empty())
        return "Type a case title.";
    // The size counts bytes, which for Windows-1252 is one per character.
    if (title.size() > kLongestCaseTitle)
        return "The case title may have at most 60 characters.";
    // The gate's own refusal, for the codes it would refuse.
    if (code.empty() || code == "Admin" || code == "ADMIN" || code == "admin")
        return "You must enter a valid authorisation code !!!!";
    if (code.size() > kLongestAccessCode)
        return "The access code may have at most 10 characters.";
    // The two codes are compared only after the first has passed the length checks.
    if (code != codeAgain)
        return "The two access codes typed differ; type the same code twice.";
    return std::nullopt;
}

bool holdsNoCase(const fs::path& folder) {
    return !holdsDataFiles(folder);
}

void createEmptyCase(const fs::path& folder, const fs::path& dataFolder, const std::string& title,
                     const std::string& code) {
    // Only title and code are set, so USB_ID.txt gets its labels with empty values.
    InstallationDetails details;
    details.caseTitle = title;
    details.code = code;
    // No progress callback is given. With dataFolder as the source, addIfPresent skips product
    // files that are not there, and no backup is made.
    install(dataFolder, folder, details);
}

}  // namespace vantor::app
