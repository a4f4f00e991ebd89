#pragma once
// The installation of the product onto another drive, without a window: the
// files it writes (their exact text, CR LF line ends, Windows-1252), the four
// empty data files, and the files it copies from the product folder, with
// the Linux programs beside their Windows names. Progress is counted in
// bytes; a failure names the file it stopped at.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::app {

namespace fs = std::filesystem;

// What the installer's fields hold, as Windows-1252 bytes.
struct InstallationDetails {
    std::string client;
    std::string solicitor;
    std::string dateIssued;  // dd/mm/yyyy
    std::string numberSent;
    std::string usbId;
    std::string caseTitle;
    std::string code;  // as typed
};

struct TextFile {
    std::string name;
    std::vector<std::string> lines;
    bool clearFirst = false;
    bool hidden = false;
};

// The text files in the order they are written.
std::vector<TextFile> installationTextFiles(const InstallationDetails& details);

// The empty data files, in the order they are written.
const std::vector<std::string_view>& installationDataFiles();

struct FileCopy {
    fs::path source;         // full path in the product folder
    std::string targetName;  // relative to the target root ("addict/en_GB.dic")
    bool clearFirst = false;
    bool hidden = false;
};

// The folders made hidden on the target, each holding copies.
inline constexpr std::string_view kSpellingFolder = "addict";
inline constexpr std::string_view kKeywordSearchFolder = "AstroGrep";

// What is copied from `source`: only files that are there, each found
// without regard to letter case; every Windows program name is followed by
// the Linux program of the same name without ".exe"/".dll" when present.
std::vector<FileCopy> installationCopies(const fs::path& source);

struct InstallProgress {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    std::string file;  // the file being written
    int percent() const { return total == 0 ? 100 : static_cast<int>(done * 100 / total); }
};

// Writes the installation onto `target`: the access-code file (code through
// the access-code transform, title cut to 60), the text files, the empty data
// files, then the copies. Throws FileError naming the file it stopped at;
// what was written stays on the drive.
void install(const fs::path& source, const fs::path& target, const InstallationDetails& details,
             const std::function<void(const InstallProgress&)>& onProgress = nullptr);

// Whether any data file of an installation is already on the target, so that
// it is backed up before being emptied.
bool holdsDataFiles(const fs::path& target);

// A new, empty case made where there was none (from the drive launcher or
// `vantor new`): the installation's own files, access code and title, with
// the spelling dictionary of `dataFolder` (the installed share folder, which
// holds "addict" and no programs) as its only copies.
inline constexpr std::size_t kLongestAccessCode = 10;
inline constexpr std::size_t kLongestCaseTitle = 60;

// Why a case cannot be made with this title and code typed twice, in words
// for the user, or nothing when it can. The code follows the access gate's
// rules; title and codes are Windows-1252 bytes.
std::optional<std::string> newCaseRefusal(const std::string& title, const std::string& code,
                                          const std::string& codeAgain);

// Whether `folder` holds nothing of a case, so that one may be made there.
bool holdsNoCase(const fs::path& folder);

// Writes the new case into `folder` (which must exist). Throws FileError
// naming the file it stopped at.
void createEmptyCase(const fs::path& folder, const fs::path& dataFolder, const std::string& title,
                     const std::string& code);

}  // namespace vantor::app
