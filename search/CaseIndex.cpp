#include "search/CaseIndex.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QString>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "richtext/Ansi.h"
#include "search/SymbolTokenizer.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"
#include "store/Text.h"

namespace vantor::search {

namespace fs = std::filesystem;

std::string_view placeName(HitPlace place) {
    switch (place) {
        case HitPlace::Title:
            return "title";
        case HitPlace::Client:
            return "client";
        case HitPlace::Notes:
            return "notes";
        case HitPlace::Reason:
            return "reason";
        case HitPlace::Document:
            return "document";
    }
    return "";
}

std::string literalQuery(std::string_view words) {
    std::string query;
    std::size_t i = 0;
    while (i < words.size()) {
        while (i < words.size() && std::isspace(static_cast<unsigned char>(words[i])))
            ++i;
        std::size_t end = i;
        while (end < words.size() && !std::isspace(static_cast<unsigned char>(words[end])))
            ++end;
        if (end > i) {
            if (!query.empty())
                query += ' ';
            query += '"';
            for (char c : words.substr(i, end - i)) {
                if (c == '"')
                    query += '"';
                query += c;
            }
            query += '"';
        }
        i = end;
    }
    return query;
}

namespace {

std::string utf8(std::string_view ansi) {
    return richtext::fromAnsi(ansi).toUtf8().toStdString();
}

// Prepared statement owned for one use.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            fail("prepare");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int i, std::string_view text) {
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, std::int64_t value) {
        sqlite3_bind_int64(stmt_, i, value);
        return *this;
    }
    // True while rows come.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail("step");
        return false;
    }
    void run() {
        step();
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    [[noreturn]] void fail(const char* what) const {
        throw FileError(std::string("search the index (") + what + ")",
                        sqlite3_db_filename(db_, "main") ? sqlite3_db_filename(db_, "main") : "",
                        sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string reason = message ? message : "unknown error";
        sqlite3_free(message);
        throw FileError("update the search index", sqlite3_db_filename(db, "main"), reason);
    }
}

struct FileState {
    std::int64_t size = -1;
    std::int64_t mtime = 0;  // nanoseconds
    bool operator==(const FileState&) const = default;
};

// The state of a regular file, or nothing when there is none to read.
std::optional<FileState> stateOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileState{
        static_cast<std::int64_t>(st.st_size),
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool hasDocumentText(const fs::path& file) {
    std::string ext = platform::upperCase(file.extension().string());
    return ext == ".PDF" || ext == ".RTF" || ext == ".TXT" || ext == ".PNG" || ext == ".JPG" ||
           ext == ".JPEG" || ext == ".TIF" || ext == ".TIFF";
}

// The observer of a refresh nobody watches.
RefreshObserver& nobody() {
    static RefreshObserver quiet;
    return quiet;
}

// The layout and word splitting of the index; an index of another version
// is made again.
constexpr int kIndexVersion = 2;

int indexVersion(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version;", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

constexpr std::string_view kRegisterSource = "<register>";
constexpr std::string_view kLogSource = "<log>";

}  // namespace

// What the drive holds now: the register's records and the files to read.
struct CaseIndex::Snapshot {
    std::vector<store::CaseRecord> records;
    struct Source {
        fs::path file;
        HitPlace place;
        FileState state;
    };
    std::vector<Source> sources;                        // notes files and documents
    std::unordered_map<std::string, int> recordOfFile;  // by local path
    std::optional<FileState> registerState, logState;
};

CaseIndex::CaseIndex(fs::path workingFolder, TextExtractor extract, fs::path indexFile)
    : workingFolder_(std::move(workingFolder)),
      indexFile_(indexFile.empty() ? workingFolder_ / kIndexFileName : std::move(indexFile)),
      extract_(std::move(extract)) {
    try {
        openIndex(false);
    } catch (const FileError&) {
        openIndex(true);  // not an index we can read: make it again
    }
}

CaseIndex::~CaseIndex() {
    sqlite3_close(db_);
}

void CaseIndex::openIndex(bool startAfresh) {
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    if (startAfresh) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            fs::remove(indexFile_.string() + suffix);
    }
    fresh_ = !fs::exists(indexFile_);
    if (sqlite3_open_v2(indexFile_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        std::string reason = db_ ? sqlite3_errmsg(db_) : std::strerror(ENOMEM);
        sqlite3_close(db_);
        db_ = nullptr;
        throw FileError("open the search index", indexFile_.string(), reason);
    }
    sqlite3_busy_timeout(db_, 5000);
    if (!registerSymbolTokenizer(db_))
        throw FileError("open the search index", indexFile_.string(),
                        "this SQLite has no full-text search (FTS5)");
    if (!fresh_ && !startAfresh && indexVersion(db_) != kIndexVersion) {
        openIndex(true);  // made by an earlier version, which split words otherwise
        return;
    }
    if (fresh_) {
        ::chmod(indexFile_.c_str(), 0600);
        platform::fileAttributes().setHidden(indexFile_);
    }
    exec(db_,
         "PRAGMA journal_mode=DELETE;"
         "PRAGMA synchronous=OFF;"
         "CREATE TABLE IF NOT EXISTS sources(path TEXT PRIMARY KEY, size INTEGER, mtime INTEGER,"
         "  text_row INTEGER, record INTEGER);"
         "CREATE INDEX IF NOT EXISTS sources_by_row ON sources(text_row);"
         "CREATE VIRTUAL TABLE IF NOT EXISTS words USING fts5("
         "  source UNINDEXED, record UNINDEXED, place UNINDEXED, text,"
         "  tokenize = 'vantor_symbols remove_diacritics 2');"
         "CREATE TABLE IF NOT EXISTS unreadable(path TEXT PRIMARY KEY, reason TEXT);");
    exec(db_, ("PRAGMA user_version=" + std::to_string(kIndexVersion) + ";").c_str());
}

RefreshStats CaseIndex::refresh(RefreshObserver* watcher) {
    RefreshObserver& observer = watcher ? *watcher : nobody();
    observer.lookingForFiles();
    RefreshStats stats;
    try {
        exec(db_, "SELECT text_row, record FROM sources LIMIT 1;");
    } catch (const FileError&) {
        openIndex(true);  // not an index we can read: make it again
    }
    stats.rebuilt = fresh_;

    Snapshot now;
    store::CaseRegister reg(workingFolder_);
    now.registerState = stateOf(reg.path());
    if (now.registerState)
        now.records = reg.readAll();
    now.logState = stateOf(store::AmendmentLog(workingFolder_).path());
    for (std::size_t n = 0; n < now.records.size(); ++n) {
        const store::CaseRecord& r = now.records[n];
        auto add = [&](const std::string& stored, HitPlace place) {
            const fs::path file = platform::resolveSystemPath(stored, workingFolder_);
            auto state = stateOf(file);
            if (!state || now.recordOfFile.count(file.string()))
                return;
            now.recordOfFile.emplace(file.string(), static_cast<int>(n));
            now.sources.push_back({file, place, *state});
        };
        if (r.file_name.empty())
            continue;
        add(store::notesFileName(r), HitPlace::Notes);
        if (r.file_type != "Dummy" && hasDocumentText(r.file_name))
            add(r.file_path + r.file_name, HitPlace::Document);
    }

    struct Indexed {
        FileState state;
        std::int64_t words = 0;  // the row of a file's text; 0: none
    };
    std::unordered_map<std::string, Indexed> indexed;
    {
        Statement all(db_, "SELECT path, size, mtime, text_row FROM sources;");
        while (all.step())
            indexed.emplace(all.text(0),
                            Indexed{FileState{all.integer(1), all.integer(2)}, all.integer(3)});
    }

    exec(db_, "BEGIN;");
    try {
        // A file's text is one row, dropped by its row number: FTS5 finds rows
        // by an unindexed column only by reading them all.
        Statement dropRow(db_, "DELETE FROM words WHERE rowid = ?;");
        Statement dropRows(db_, "DELETE FROM words WHERE source = ?;");
        Statement dropSource(db_, "DELETE FROM sources WHERE path = ?;");
        Statement keepSource(db_,
                             "INSERT OR REPLACE INTO sources(path, size, mtime, text_row, record) "
                             "VALUES(?,?,?,?,?);");
        Statement moveSource(db_, "UPDATE sources SET record = ? WHERE path = ?;");
        Statement addWords(db_, "INSERT INTO words(source, record, place, text) VALUES(?,-1,?,?);");
        Statement forgetFailure(db_, "DELETE FROM unreadable WHERE path = ?;");
        Statement keepFailure(db_, "INSERT INTO unreadable(path, reason) VALUES(?,?);");

        auto changed = [&](std::string_view key, const std::optional<FileState>& state) {
            auto it = indexed.find(std::string(key));
            return !state ? it != indexed.end()
                          : it == indexed.end() || !(it->second.state == *state);
        };
        auto drop = [&](const std::string& key) {
            auto it = indexed.find(key);
            if (it == indexed.end())
                return;
            if (it->second.words > 0)
                dropRow.bind(1, it->second.words).run();
            else
                dropRows.bind(1, key).run();
        };
        auto keep = [&](std::string_view key, const std::optional<FileState>& state,
                        std::int64_t words, std::int64_t record) {
            if (state)
                keepSource.bind(1, key)
                    .bind(2, state->size)
                    .bind(3, state->mtime)
                    .bind(4, words)
                    .bind(5, record)
                    .run();
            else
                dropSource.bind(1, key).run();
        };

        // The register's and the log's rows carry record numbers, which a
        // purge changes: both are made again whenever the register changed,
        // and every file's record is looked up again.
        const bool registerChanged = changed(kRegisterSource, now.registerState);
        if (registerChanged) {
            drop(std::string(kRegisterSource));
            keep(kRegisterSource, now.registerState, 0, -1);
            indexRegister(now);
            ++stats.filesRead;
        }
        if (registerChanged || changed(kLogSource, now.logState)) {
            drop(std::string(kLogSource));
            keep(kLogSource, now.logState, 0, -1);
            indexLog(now);
            ++stats.filesRead;
        }

        std::vector<const Snapshot::Source*> toRead;
        for (const auto& source : now.sources) {
            const std::string key = source.file.string();
            if (changed(key, source.state))
                toRead.push_back(&source);
            else if (registerChanged)
                moveSource.bind(1, std::int64_t(now.recordOfFile.at(key))).bind(2, key).run();
        }
        std::unordered_map<std::string, bool> present;
        for (const auto& source : now.sources)
            present.emplace(source.file.string(), true);
        for (const auto& [path, old] : indexed) {  // gone from the case
            if (path == kRegisterSource || path == kLogSource || present.count(path))
                continue;
            drop(path);
            dropSource.bind(1, path).run();
            ++stats.filesDropped;
        }

        const int total = static_cast<int>(toRead.size());
        for (int i = 0; i < total; ++i) {
            const auto& source = *toRead[static_cast<std::size_t>(i)];
            if (observer.cancelRequested()) {
                stats.cancelled = true;
                break;
            }
            observer.reading(i, total, source.file);
            const DocumentContent content = extract_(source.file, observer);
            if (content.cancelled) {  // half read: read again next time
                stats.cancelled = true;
                break;
            }
            const std::string key = source.file.string();
            drop(key);
            std::int64_t words = 0;
            if (!content.text.empty()) {
                addWords.bind(1, key)
                    .bind(2, static_cast<std::int64_t>(source.place) |
                                 (content.recognised ? kRecognisedText : 0))
                    .bind(3, content.text)
                    .run();
                words = sqlite3_last_insert_rowid(db_);
            }
            forgetFailure.bind(1, key).run();
            if (!content.failure.empty()) {
                keepFailure.bind(1, key).bind(2, content.failure).run();
                observer.unreadable(source.file, content.failure);
            }
            keep(key, source.state, words, now.recordOfFile.at(key));
            ++stats.filesRead;
        }
        exec(db_, "DELETE FROM unreadable WHERE path NOT IN (SELECT path FROM sources);");
        exec(db_, "COMMIT;");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
    fresh_ = false;
    return stats;
}

void CaseIndex::indexRegister(const Snapshot& now) {
    Statement add(db_,
                  "INSERT INTO words(source, record, place, text) VALUES('<register>',?,?,?);");
    for (std::size_t n = 0; n < now.records.size(); ++n) {
        const store::CaseRecord& r = now.records[n];
        const auto record = static_cast<std::int64_t>(n);
        if (!r.title.empty())
            add.bind(1, record).bind(2, std::int64_t(HitPlace::Title)).bind(3, utf8(r.title)).run();
        if (!r.client_name.empty() || !r.client_ref.empty())
            add.bind(1, record)
                .bind(2, std::int64_t(HitPlace::Client))
                .bind(3, utf8(r.client_name) + " \xE2\x80\x94 " + utf8(r.client_ref))
                .run();
    }
}

void CaseIndex::indexLog(const Snapshot& now) {
    if (!now.logState)
        return;
    // The log names records by title: the first record of that title,
    // ignoring letter case, as the lists find them.
    std::unordered_map<std::string, int> recordOfTitle;
    for (std::size_t n = now.records.size(); n-- > 0;) {
        std::string key = now.records[n].title;
        for (char& c : key)
            c = store::foldCase(c);
        recordOfTitle[key] = static_cast<int>(n);
    }
    Statement add(db_, "INSERT INTO words(source, record, place, text) VALUES('<log>',?,?,?);");
    for (const auto& entry : store::AmendmentLog(workingFolder_).readEntries()) {
        std::string key = entry.record_name;
        for (char& c : key)
            c = store::foldCase(c);
        auto it = recordOfTitle.find(key);
        if (it == recordOfTitle.end() || entry.reason.empty())
            continue;
        add.bind(1, std::int64_t(it->second))
            .bind(2, std::int64_t(HitPlace::Reason))
            .bind(3, utf8(entry.reason))
            .run();
    }
}

std::vector<Hit> CaseIndex::find(std::string_view words, int limit) {
    std::vector<Hit> hits;
    const std::string query = literalQuery(words);
    if (query.empty())
        return hits;
    store::CaseRegister reg(workingFolder_);
    const store::TitleList titles = reg.exists() ? reg.readAllTitles() : store::TitleList();
    // A file's record is kept beside it, as of the last refresh.
    Statement select(db_,
                     "SELECT w.record, s.record, w.place, "
                     "snippet(words, 3, char(2), char(3), '\xE2\x80\xA6', 12) "
                     "FROM words w LEFT JOIN sources s ON s.text_row = w.rowid "
                     "WHERE words MATCH ? ORDER BY rank LIMIT ?;");
    select.bind(1, query).bind(2, static_cast<std::int64_t>(limit < 0 ? -1 : limit));
    while (select.step()) {
        Hit hit;
        const std::int64_t own = select.integer(0);
        hit.recordNumber = static_cast<int>(own >= 0 ? own : select.integer(1));
        if (hit.recordNumber < 0 || static_cast<std::size_t>(hit.recordNumber) >= titles.size())
            continue;
        hit.title = utf8(titles[static_cast<std::size_t>(hit.recordNumber)]);
        const std::int64_t place = select.integer(2);
        hit.place = static_cast<HitPlace>(place & ~std::int64_t(kRecognisedText));
        hit.recognised = (place & kRecognisedText) != 0;
        hit.context = trimmed(select.text(3));
        hits.push_back(std::move(hit));
    }
    return hits;
}

int CaseIndex::countHits(std::string_view words) {
    const std::string query = literalQuery(words);
    if (query.empty())
        return 0;
    store::CaseRegister reg(workingFolder_);
    const std::int64_t records = reg.exists() ? static_cast<std::int64_t>(reg.count()) : 0;
    // Counted as find() keeps them: only hits of a record the register holds.
    Statement count(db_,
                    "SELECT count(*) FROM words w LEFT JOIN sources s ON s.text_row = w.rowid "
                    "WHERE words MATCH ? AND (CASE WHEN w.record >= 0 THEN w.record "
                    "ELSE coalesce(s.record, -1) END) BETWEEN 0 AND ? - 1;");
    count.bind(1, query).bind(2, records);
    return count.step() ? static_cast<int>(count.integer(0)) : 0;
}

std::vector<UnreadableFile> CaseIndex::unreadableFiles() {
    std::vector<UnreadableFile> files;
    Statement select(db_, "SELECT path, reason FROM unreadable ORDER BY path;");
    while (select.step())
        files.push_back({fs::path(select.text(0)), select.text(1)});
    return files;
}

}  // namespace vantor::search
