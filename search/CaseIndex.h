#pragma once
// The keyword search over a whole case: record titles, client names and
// references, the text of every notes file, the amendment log's reasons and
// the text of the documents themselves where it can be extracted (PDF, RTF,
// plain text).
//
// The words are kept in a full-text index (SQLite FTS5) in a hidden file of
// the working folder. The index is a cache, never the truth: each refresh
// re-reads only the files whose size or modification time changed since the
// last one, so notes edited by a word processor or on another machine are
// found. While the register is unchanged a refresh only looks at the files it
// already knows (one stat each); the paths records store are resolved again
// only when the register changed, and only for a path not seen before or
// whose file moved. A missing index is made; a damaged one (not a database,
// a folder, a link) is set aside and made again; another search at work on
// it is waited for. On a drive that cannot be written the index is kept in
// the user's cache folder, else in memory, and notice() says so.
//
// Index layout (user_version 3):
//   sources(path PRIMARY KEY, stored,      one row per file a record names:
//           size, mtime, text_row,         its local path and the path as the
//           text_end, record, place)       record stores it, its state when
//                                          read (size -1: not there, or not
//                                          read yet), its first and last row
//                                          in `words` (0: none) and record;
//                                          also "<register>" and "<log>"
//   settings(name PRIMARY KEY, value)       "drive": what R: stood for;
//                                           "recognition": the languages
//                                           page images were read in
//   words(source, record, place, text)      FTS5; `record` is the RecordNumber
//                                           for rows made from the register or
//                                           the log, -1 for a notes file or a
//                                           document (found again by path);
//                                           `place` a HitPlace, plus
//                                           kRecognisedText when some of the
//                                           text was read from page images
//   unreadable(path PRIMARY KEY, reason)    the files that could not be read
//                                           when last read, and why

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/RefreshObserver.h"

struct sqlite3;

namespace vantor::search {

// Where a word was found.
enum class HitPlace { Title, Client, Notes, Reason, Document };
std::string_view placeName(HitPlace place);  // "title", "client", ...

struct Hit {
    int recordNumber = -1;
    std::string title;  // UTF-8
    HitPlace place = HitPlace::Title;
    std::string context;      // UTF-8: the words around the hit, each hit marked
                              // with kHitStart and kHitEnd
    bool recognised = false;  // found in text recognised from page images
};
inline constexpr char kHitStart = '\x02';
inline constexpr char kHitEnd = '\x03';

// How much a refresh had to read.
struct RefreshStats {
    int filesRead = 0;       // notes files, documents, register and log re-read
    int filesDropped = 0;    // sources no longer on the drive
    bool rebuilt = false;    // the index was made from nothing
    bool cancelled = false;  // stopped early; the files read so far are kept
};

// The size and modification time (nanoseconds) a file had when it was read.
struct FileState {
    std::int64_t size = -1;
    std::int64_t mtime = 0;
    bool operator==(const FileState&) const = default;
};

// What a notes file or document holds for the search.
struct DocumentContent {
    std::string text;         // UTF-8; empty when it holds none
    bool recognised = false;  // some of it recognised from page images
    std::string failure;      // why it could not be read; empty when it could
    bool cancelled = false;   // the observer asked to stop before the end
};

// Reads a notes file or document, telling `observer` of pages it recognises
// and asking it whether to stop.
using TextExtractor =
    std::function<DocumentContent(const std::filesystem::path& file, RefreshObserver& observer)>;

// A document or notes file that could not be read, as of the last refresh.
struct UnreadableFile {
    std::filesystem::path file;
    std::string reason;
};

class CaseIndex {
public:
    static constexpr std::string_view kIndexFileName = ".vantorwick-search.db";

    // The index of the case in `workingFolder`, kept in `indexFile` (by
    // default the hidden kIndexFileName beside the register). `extract`
    // gives a notes file's or document's text (UTF-8). Throws
    // vantor::FileError when the index file cannot be opened or made.
    CaseIndex(std::filesystem::path workingFolder, TextExtractor extract,
              std::filesystem::path indexFile = {});
    ~CaseIndex();
    CaseIndex(const CaseIndex&) = delete;
    CaseIndex& operator=(const CaseIndex&) = delete;

    // Brings the index up to date with the files, telling `observer` (when
    // given) how far it got and stopping when it asks.
    RefreshStats refresh(RefreshObserver* observer = nullptr);

    // Where the index is kept and why, when that is not beside the register
    // ("The drive cannot be written: ..."), or that a damaged index was set
    // aside; empty when all is as usual.
    const std::string& notice() const { return notice_; }
    // The file the index is kept in (":memory:" when in memory).
    const std::filesystem::path& indexFile() const { return indexFile_; }

    // The languages `extract` recognises scanned pages in, as "eng+deu"
    // ("eng" unless told). When the text kept was recognised in others, the
    // next refresh reads again every file whose text was recognised or could
    // not be read.
    void setRecognitionLanguages(std::string languages);

    // How long to wait for another search updating the same index before
    // giving up with FileError (default two minutes: a first build of a
    // large case takes that long).
    void setBusyTimeout(std::chrono::milliseconds wait);

    // The hits of all the words (each taken literally, whatever quotes or
    // operators it holds), best first (bm25); all of them when `limit` < 0.
    std::vector<Hit> find(std::string_view words, int limit = -1);
    // How many hits find() gives without a limit.
    int countHits(std::string_view words);

    // The files the last refreshes could not read, by path.
    std::vector<UnreadableFile> unreadableFiles();

private:
    struct Work;
    struct Known;
    enum class Opening { Opened, Damaged, CannotWrite };
    void open(std::filesystem::path besideRegister);
    Opening tryOpen(const std::filesystem::path& file);
    void setAside(const std::filesystem::path& file);
    void close();
    void createTables();

    bool driveChanged(const std::string& drive);
    void readAgainInOtherLanguages();
    void scanRegister(Work& work, const std::optional<FileState>& state, bool trustStored);
    void checkKnownFiles(Work& work);
    void placeFile(Work& work, const std::string& stored, std::int64_t record, HitPlace place,
                   bool trustStored);
    void settle(Work& work, const std::string& stored, std::int64_t record, HitPlace place,
                const std::optional<Known>& previous);
    void dropUnseen(Work& work);
    void readFiles(Work& work, RefreshObserver& observer);
    void forgetGoneFailures();
    void indexLog(Work& work, const std::optional<FileState>& state);

    std::filesystem::path workingFolder_;
    std::filesystem::path indexFile_;
    TextExtractor extract_;
    sqlite3* db_ = nullptr;
    bool fresh_ = false;
    std::string notice_;
    std::chrono::milliseconds busyTimeout_{std::chrono::minutes(2)};
    std::string recognitionLanguages_ = "eng";  // the recogniser's own default
};

// The place column's flag for text recognised from page images.
inline constexpr int kRecognisedText = 0x100;

// Where the index of a case on a drive that cannot be written is kept:
// $XDG_CACHE_HOME/vantorwick (else ~/.cache/vantorwick), one file per case
// folder, named after the folder and a digest of its full path.
std::filesystem::path cachedIndexFile(const std::filesystem::path& workingFolder);

// The FTS5 query that matches every word literally: each becomes a quoted
// string (quotes doubled), so quotes, AND/OR/NOT, NEAR, '*', '^' and column
// filters are searched as text. Empty when there is no word.
std::string literalQuery(std::string_view words);

}  // namespace vantor::search
