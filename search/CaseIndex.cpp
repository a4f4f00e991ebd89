/*
 * Keeps a SQLite full-text index of a case folder: the register's titles and clients, the
 * amendment log's reasons, and the text of the notes and documents that records name. Opening
 * picks the first place where an index can be written, in this order: beside the register, then a
 * per-user cache folder, then memory. A damaged index is set aside and made again. refresh() runs
 * as one write transaction. It compares the register's and the log's stored state with their
 * `sources` rows, then either rescans the register or only stats the known files. Files to read
 * are gathered in Work::toRead and handed to the extractor before the commit. find() and
 * countHits() turn the user's words into a literal FTS5 query, map each `words` row back to a
 * record number, and keep only records the register still holds.
 */
#include "search/CaseIndex.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "richtext/Ansi.h"
#include "search/SymbolTokenizer.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"
#include "store/FileSystem.h"
#include "store/Text.h"
#include "store/Windows1252.h"

namespace vantor::search {

namespace fs = std::filesystem;

// Gives the lowercase label of each hit place; a value outside the enumeration falls out of the
// switch and gets an empty view.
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

// Splits the input on whitespace and wraps each word in double quotes, doubling any quote inside
// it, so FTS5 reads every word as a plain string and never as an operator. Words are joined by
// single spaces, which FTS5 treats as an implicit AND. For example, `say "hi"` becomes `"say"
// """hi"""`. Input of only whitespace gives an empty query, and callers treat that as nothing to
// search.
std::string literalQuery(std::string_view words) {
    std::string query;
    std::size_t i = 0;
    while (i < words.size()) {
        while (i < words.size() && std::isspace(static_cast<unsigned char>(words[i])))
            ++i;
        std::size_t end = i;
        while (end < words.size() && !std::isspace(static_cast<unsigned char>(words[end])))
            ++end;
        // end equals i only when the input ended in whitespace, so no empty pair of quotes is ever
        // added.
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

// Converts register and log text from the ANSI encoding that richtext::fromAnsi reads into UTF-8,
// by way of a QString. Both the index and the hits hold UTF-8.
std::string utf8(std::string_view ansi) {
    return richtext::fromAnsi(ansi).toUtf8().toStdString();
}

// An error of the index itself, with SQLite's primary result code, so that a
// damaged index can be told from a busy or unwritable one.
class IndexError : public FileError {
public:
    IndexError(std::string operation, std::string path, std::string reason, int code)
        : FileError(std::move(operation), std::move(path), std::move(reason)), code_(code) {}
    int code() const { return code_; }
    // Corrupt data, or a file that is not a database: the opening code sets such an index aside
    // and makes it again.
    bool damaged() const { return code_ == SQLITE_CORRUPT || code_ == SQLITE_NOTADB; }
    // With these codes the opening code moves on to another place for the index. Any other code,
    // such as busy past the wait, is thrown on to the caller.
    bool cannotWrite() const {
        return code_ == SQLITE_READONLY || code_ == SQLITE_CANTOPEN || code_ == SQLITE_PERM ||
               code_ == SQLITE_IOERR || code_ == SQLITE_FULL || code_ == SQLITE_AUTH;
    }

private:
    int code_;
};

// Gives the path used in error messages. A connection with no file name (in memory or temporary)
// is reported as ":memory:".
std::string indexName(sqlite3* db) {
    const char* name = sqlite3_db_filename(db, "main");
    return name && *name ? name : ":memory:";
}

// Masks the extended result code down to its primary code, so IndexError can compare it with the
// plain codes. For example, SQLITE_IOERR_WRITE (778) & 0xFF gives 10, which is SQLITE_IOERR, so
// cannotWrite() sees it.
[[noreturn]] void failed(sqlite3* db, const std::string& what) {
    throw IndexError(what, indexName(db), sqlite3_errmsg(db), sqlite3_errcode(db) & 0xFF);
}

// Prepared statement owned for one use.
class Statement {
public:
    // The SQL is passed with length -1, so it is read up to its terminating NUL. Only the first
    // statement in it is compiled, so each Statement holds exactly one. A failure to prepare
    // throws an IndexError.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            failed(db_, "search the index (prepare)");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indices start at 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so a view into a
    // temporary string may be bound. Each bind returns the statement, so calls can be chained.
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
        // Any result other than a row or done, such as busy past the timeout or a corrupt page, is
        // thrown as an IndexError that carries the primary code.
        if (rc != SQLITE_DONE)
            failed(db_, "search the index (step)");
        return false;
    }
    // Meant for statements that return no rows. Resetting and clearing the bindings afterwards
    // lets Work reuse the same prepared statement on the next call.
    void run() {
        step();
        reset();
    }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    // Calls sqlite3_column_text before sqlite3_column_bytes, as SQLite requires, so the byte count
    // matches the UTF-8 text. Copying by length keeps embedded NULs. A NULL column gives an empty
    // string.
    std::string text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs one or more statements separated by semicolons. SQLite's message is copied and freed before
// the IndexError is thrown, so nothing leaks on failure.
void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string reason = message ? message : "unknown error";
        sqlite3_free(message);
        throw IndexError("update the search index", indexName(db), reason,
                         sqlite3_errcode(db) & 0xFF);
    }
}

// The state of a regular file, or nothing when there is none to read.
std::optional<FileState> stateOf(const fs::path& file) {
    // A failed stat and anything that is not a regular file (a folder, a device) count as no file.
    // The mtime is in nanoseconds: 2 s and 5 ns give 2000000005.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileState{
        static_cast<std::int64_t>(st.st_size),
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Strips spaces, tabs and line ends from both ends. For example, "  ab \n" gives "ab", and text of
// only whitespace gives an empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The extension is upper-cased before comparing, so ".pdf" and ".PDF" both match. Only these types
// are queued as a record's document.
bool hasDocumentText(const std::string& fileName) {
    std::string ext = platform::upperCase(fs::path(fileName).extension().string());
    return ext == ".PDF" || ext == ".RTF" || ext == ".TXT" || ext == ".PNG" || ext == ".JPG" ||
           ext == ".JPEG" || ext == ".TIF" || ext == ".TIFF";
}

// The observer of a refresh nobody watches.
RefreshObserver& nobody() {
    // One shared instance, made on first use, stands in when refresh() is given a null observer.
    static RefreshObserver quiet;
    return quiet;
}

// Folds each byte with store::foldCase. indexLog uses this to match log entries to titles whatever
// their letter case.
std::string foldedTitle(std::string title) {
    for (char& c : title)
        c = store::foldCase(c);
    return title;
}

// Creating a file in a folder needs both write and search permission on that folder, hence W_OK |
// X_OK.
bool canWriteIn(const fs::path& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Path values of the `sources` rows for the register and the log, and the `source` value of their
// `words` rows; they are never resolved as files.
constexpr std::string_view kRegisterSource = "<register>";
constexpr std::string_view kLogSource = "<log>";
// The layout and word splitting of the index; an index of another version
// is made again.
constexpr int kLayoutVersion = 3;
// SQLite's name for an in-memory database. refresh() compares indexFile_ with it so that memory is
// never set aside.
constexpr const char* kMemory = ":memory:";

// The whole refresh is one write transaction, taken at once so that two
// searches never both read the old state and then fight over the update.
class WriteTransaction {
public:
    // BEGIN IMMEDIATE takes the write lock at once, waiting up to the busy timeout. If the object
    // is destroyed without commit(), for example because an exception passes through refresh(),
    // the work is rolled back.
    explicit WriteTransaction(sqlite3* db) : db_(db) { exec(db_, "BEGIN IMMEDIATE;"); }
    ~WriteTransaction() {
        if (db_)
            sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    // db_ is cleared only after COMMIT succeeds. If COMMIT throws, the destructor still rolls
    // back.
    void commit() {
        exec(db_, "COMMIT;");
        db_ = nullptr;
    }

private:
    sqlite3* db_;
};

// The order of these columns fixes the indices Known::from reads: 0 is rowid, and so on up to 8
// for place.
constexpr const char* kSourceColumns =
    "rowid, path, stored, size, mtime, text_row, text_end, record, place";

}  // namespace

// A row of `sources`.
struct CaseIndex::Known {
    std::int64_t rowid = 0;
    std::string path;
    std::string stored;
    FileState state;  // size -1: the file was not there
    // The range of `words` rowids holding this source's text; 0 means it has none. For a file read
    // by readFiles, both ends hold the same single row.
    std::int64_t textRow = 0, textEnd = 0;
    // The register record that names the file; keepSpecial stores -1 for the register and log
    // rows.
    std::int64_t record = -1;
    std::int64_t place = 0;

    bool present() const { return state.size >= 0; }

    // Reads the columns by position, so it only works on a row selected with kSourceColumns.
    static Known from(const Statement& row) {
        return {row.integer(0), row.text(1),    row.text(2),    {row.integer(3), row.integer(4)},
                row.integer(5), row.integer(6), row.integer(7), row.integer(8)};
    }
};

// What one refresh is doing: the statements it repeats, the rows it has met
// and the files it still has to read.
struct CaseIndex::Work {
    // The members are built in declaration order, and db is declared before the Statement members
    // that prepare against it. Moving db below them would prepare on an unset pointer.
    Work(sqlite3* db, const fs::path& workingFolder, RefreshStats& stats)
        : paths(workingFolder), stats(stats), db(db) {}

    platform::StoredPaths paths;
    RefreshStats& stats;
    std::unordered_set<std::int64_t> seen;  // rows of files a record names
    struct ToRead {
        std::int64_t rowid;
        fs::path file;
        HitPlace place;
        FileState state;
        std::int64_t textRow, textEnd;  // the words to replace
    };
    // Filled by settle() while rows are placed, and read only afterwards by readFiles().
    std::vector<ToRead> toRead;

    sqlite3* db;
    std::string select(const char* where) const {
        return std::string("SELECT ") + kSourceColumns + " FROM sources WHERE " + where + ";";
    }
    Statement byStored{db, select("stored = ?").c_str()};
    Statement byPath{db, select("path = ?").c_str()};
    Statement insert{db,
                     "INSERT INTO sources(path, stored, size, mtime, text_row, text_end, record, "
                     "place) VALUES(?,?,?,?,0,0,?,?);"};
    Statement relabel{db, "UPDATE sources SET stored = ?, record = ?, place = ? WHERE rowid = ?;"};
    Statement setState{db,
                       "UPDATE sources SET size = ?, mtime = ?, text_row = ?, text_end = ? "
                       "WHERE rowid = ?;"};
    Statement remove{db, "DELETE FROM sources WHERE rowid = ?;"};
    Statement dropRange{db, "DELETE FROM words WHERE rowid BETWEEN ? AND ?;"};
    Statement addWords{db, "INSERT INTO words(source, record, place, text) VALUES(?,?,?,?);"};

    // Takes at most the first row. byPath matches at most one row, since path is the primary key.
    // byStored may match several, and only the first is used. The reset clears the bindings for
    // the next lookup.
    std::optional<Known> lookup(Statement& query) {
        std::optional<Known> row;
        if (query.step())
            row = Known::from(query);
        query.reset();
        return row;
    }
    // A textRow of 0 means there are no words to drop. The max keeps the range from running
    // backwards: a row with textRow 5 and textEnd 0 deletes only rowid 5.
    void drop(std::int64_t textRow, std::int64_t textEnd) {
        if (textRow > 0)
            dropRange.bind(1, textRow).bind(2, std::max(textRow, textEnd)).run();
    }
    // Replaces the register or log row. The caller has already added the new words, so only the
    // old row's range is dropped here before the row is deleted. A new row with the range
    // first..last is inserted only when the file exists. With no file, the row and its words are
    // simply gone.
    void keepSpecial(std::string_view source, const std::optional<FileState>& state,
                     std::int64_t first, std::int64_t last) {
        if (auto row = lookup(byPath.bind(1, source))) {
            drop(row->textRow, row->textEnd);
            remove.bind(1, row->rowid).run();
        }
        if (!state)
            return;
        Statement keep(db,
                       "INSERT INTO sources(path, stored, size, mtime, text_row, text_end, record,"
                       " place) VALUES(?, NULL, ?, ?, ?, ?, -1, -1);");
        keep.bind(1, source).bind(2, state->size).bind(3, state->mtime).bind(4, first).bind(5, last);
        keep.run();
    }
    // When the file is absent, it counts as changed only if a row is still kept for it. When it is
    // present, it counts as changed if there is no row or the size or mtime differs. On the first
    // refresh there is no row, so it is always changed.
    bool specialChanged(std::string_view source, const std::optional<FileState>& state) {
        const auto row = lookup(byPath.bind(1, source));
        return !state ? row.has_value() : !row || !(row->state == *state);
    }
};

// The base folder is XDG_CACHE_HOME only when that is an absolute path, otherwise ~/.cache,
// otherwise the temporary folder. The name is up to 40 characters of the folder's last component,
// with every character that is not a letter, digit, '-' or '_' turned into '_', then a dash and 16
// lowercase hex digits of a hash of the full path. For example, a folder "Cases 2" gives
// "Cases_2-" followed by the digits and ".search.db". Two folders with the same name therefore get
// different files.
std::filesystem::path cachedIndexFile(const fs::path& workingFolder) {
    fs::path base;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache && *cache == '/')
        base = cache;
    else if (home && *home)
        base = fs::path(home) / ".cache";
    else
        base = fs::temp_directory_path();
    std::error_code error;
    // weakly_canonical resolves links, so the same folder reached by two paths hashes alike. If it
    // fails, the path is only normalised lexically.
    fs::path folder = fs::weakly_canonical(fs::absolute(workingFolder), error);
    if (error)
        folder = fs::absolute(workingFolder).lexically_normal();
    std::uint64_t digest = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : folder.string()) {
        digest ^= c;
        digest *= 1099511628211ULL;
    }
    std::string name;
    for (char c : folder.filename().string())
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    return base / "vantorwick" / (name.substr(0, 40) + "-" + hex + ".search.db");
}

// An empty indexFile means the default file kIndexFileName inside the working folder.
CaseIndex::CaseIndex(fs::path workingFolder, TextExtractor extract, fs::path indexFile)
    : workingFolder_(std::move(workingFolder)), extract_(std::move(extract)) {
    open(indexFile.empty() ? workingFolder_ / kIndexFileName : std::move(indexFile));
}

CaseIndex::~CaseIndex() {
    close();
}

// sqlite3_close accepts a null handle, so close() can be called before every open and again in the
// destructor.
void CaseIndex::close() {
    sqlite3_close(db_);
    db_ = nullptr;
}

// Only stored here; readAgainInOtherLanguages compares it with the stored setting at the next
// refresh.
void CaseIndex::setRecognitionLanguages(std::string languages) {
    recognitionLanguages_ = std::move(languages);
}

// Kept so that tryOpen gives every connection it opens the same wait. It is also applied at once
// to the current connection.
void CaseIndex::setBusyTimeout(std::chrono::milliseconds wait) {
    busyTimeout_ = wait;
    sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
}

// Tries the place beside the register only when its folder is writable. A Damaged result there
// gets one retry after setting the file aside. Any result other than Opened, whether CannotWrite
// or Damaged again, moves on to the cache file, which has the same retry, and then to memory.
// notice_ tells the user where the index ended up. Failing all three throws.
void CaseIndex::open(fs::path besideRegister) {
    if (canWriteIn(besideRegister.parent_path())) {
        Opening opening = tryOpen(besideRegister);
        if (opening == Opening::Damaged) {
            setAside(besideRegister);
            opening = tryOpen(besideRegister);
        }
        if (opening == Opening::Opened)
            return;
    }
    const fs::path cached = cachedIndexFile(workingFolder_);
    std::error_code error;
    fs::create_directories(cached.parent_path(), error);
    // The cache folder is made owner-only (0700). Errors here are ignored; tryOpen then reports
    // whether a file can still be made.
    fs::permissions(cached.parent_path(), fs::perms::owner_all, fs::perm_options::replace, error);
    Opening opening = tryOpen(cached);
    if (opening == Opening::Damaged) {
        setAside(cached);
        opening = tryOpen(cached);
    }
    if (opening == Opening::Opened) {
        notice_ = "The search index cannot be kept on this drive (" +
                  besideRegister.parent_path().string() + " cannot be written); it is kept in " +
                  cached.string() + ".";
        return;
    }
    if (tryOpen(kMemory) != Opening::Opened)
        throw FileError("open the search index", besideRegister, "cannot be made anywhere");
    notice_ = "The search index cannot be kept on this drive or in " +
              cached.parent_path().string() + "; it is kept in memory for this search only.";
}

namespace {

// Only the index set aside last is kept for whoever wants to look into it:
// a drive whose index keeps being damaged would otherwise fill up with
// copies. A folder set aside is left as it is, since it may hold someone's
// files.
void forgetOlderSetAside(const fs::path& file, const fs::path& kept) {
    // Only names of the form "<index name>.damaged-…" are considered. The copy just made and its
    // "-journal" are kept. symlink_status does not follow links, so a link to a folder is removed
    // as a link. The names are collected first and removed afterwards, so the folder is not
    // changed while it is being listed. A listing error ends the listing quietly.
    const std::string prefix = file.filename().string() + ".damaged-";
    const std::string keptName = kept.filename().string();
    std::error_code error;
    std::vector<fs::path> older;
    for (fs::directory_iterator entries(file.parent_path(), error), end; !error && entries != end;
         entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        std::error_code typeError;
        if (name.starts_with(prefix) && name != keptName && name != keptName + "-journal" &&
            entries->symlink_status(typeError).type() != fs::file_type::directory && !typeError)
            older.push_back(entries->path());
    }
    for (const fs::path& old : older) {
        try {
            store::fileSystem().remove(old);
        } catch (const FileError&) {
            // Left for the owner of the drive to remove.
        }
    }
}

}  // namespace

// indexFile_ is set before anything can fail, so refresh() can reopen the same file after setting
// it aside. lstat does not follow links, so a link at the path counts as Damaged.
// SQLITE_OPEN_NOFOLLOW also refuses it. An existing file SQLite cannot open is Damaged; a new one
// that cannot be made is CannotWrite. A missing FTS5 throws, since no other place would help.
CaseIndex::Opening CaseIndex::tryOpen(const fs::path& file) {
    close();
    indexFile_ = file;
    const bool inMemory = file == kMemory;
    struct stat info {};
    const bool existed = !inMemory && ::lstat(file.c_str(), &info) == 0;
    if (existed && !S_ISREG(info.st_mode))
        return Opening::Damaged;  // a folder, a link, a pipe: never an index
    if (existed && ::access(file.c_str(), R_OK | W_OK) != 0)
        return Opening::CannotWrite;
    fresh_ = !existed;
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        close();
        return existed ? Opening::Damaged : Opening::CannotWrite;
    }
    sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));
    if (!registerSymbolTokenizer(db_)) {
        close();
        throw FileError("open the search index", file.string(),
                        "this SQLite has no full-text search (FTS5)");
    }
    // A newly made index is readable by its owner only (0600) and marked hidden.
    if (!existed && !inMemory) {
        ::chmod(file.c_str(), 0600);
        platform::fileAttributes().setHidden(file);
    }
    try {
        createTables();
    } catch (const IndexError& e) {
        close();
        if (e.damaged())
            return Opening::Damaged;
        if (e.cannotWrite())
            return Opening::CannotWrite;
        throw;  // busy past the wait: say so rather than harm another search's index
    }
    return Opening::Opened;
}

// The new name adds the local time to the second and the process id, so two processes setting
// aside in the same second choose different names. If the rename fails, nothing else happens and
// no notice is set. The journal is moved too, because SQLite replays a "-journal" beside a
// database of the same name, and it would otherwise be applied to the new index.
void CaseIndex::setAside(const fs::path& file) {
    close();
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    const fs::path aside =
        file.string() + ".damaged-" + stamp + "-" + std::to_string(::getpid());
    // A rename moves a folder or a link itself, never what it points to.
    try {
        store::fileSystem().rename(file, aside);
    } catch (const FileError&) {
        return;
    }
    try {
        store::fileSystem().rename(file.string() + "-journal", aside.string() + "-journal");
    } catch (const FileError&) {
        // Most often there is none.
    }
    forgetOlderSetAside(file, aside);
    notice_ = "The search index was damaged; it was set aside as " + aside.filename().string() +
              " and made again.";
}

// The version is first read outside a transaction, so an index already in the current layout takes
// no write lock. It is read again under the lock because another process may have built the index
// in between.
void CaseIndex::createTables() {
    // The index can always be made again: no waiting for the disk, and room
    // in memory for the pages a first build of a large case rewrites often.
    exec(db_, "PRAGMA synchronous=OFF; PRAGMA cache_size=-65536;");
    auto version = [&] {
        Statement read(db_, "PRAGMA user_version;");
        return read.step() ? read.integer(0) : 0;
    };
    if (version() == kLayoutVersion)
        return;
    WriteTransaction transaction(db_);
    const auto found = version();  // another search may have made it meanwhile
    if (found == kLayoutVersion)
        return transaction.commit();
    // An index of another layout is only a cache: made again.
    exec(db_,
         "DROP TABLE IF EXISTS sources; DROP TABLE IF EXISTS settings;"
         "DROP TABLE IF EXISTS words; DROP TABLE IF EXISTS unreadable;"
         "CREATE TABLE sources(path TEXT PRIMARY KEY, stored TEXT, size INTEGER,"
         "  mtime INTEGER, text_row INTEGER, text_end INTEGER, record INTEGER, place INTEGER);"
         "CREATE INDEX sources_by_row ON sources(text_row);"
         "CREATE INDEX sources_by_stored ON sources(stored);"
         "CREATE TABLE settings(name TEXT PRIMARY KEY, value TEXT);"
         "CREATE VIRTUAL TABLE words USING fts5("
         "  source UNINDEXED, record UNINDEXED, place UNINDEXED, text,"
         "  tokenize = 'vantor_symbols remove_diacritics 2');"
         // Words are gathered in memory in larger pieces before they are
         // written, and merged less eagerly, so a first build rewrites far
         // less; a search still meets only a handful of segments.
         "INSERT INTO words(words, rank) VALUES('hashsize', 33554432);"
         "INSERT INTO words(words, rank) VALUES('automerge', 8);"
         "CREATE TABLE unreadable(path TEXT PRIMARY KEY, reason TEXT);");
    // The version is set inside the same transaction as the tables. If anything fails, the old
    // version stays and the next open builds the tables again.
    exec(db_, ("PRAGMA user_version = " + std::to_string(kLayoutVersion) + ";").c_str());
    // Marks the index as rebuilt; refresh() reports this through stats.rebuilt and clears it after
    // a successful commit.
    fresh_ = true;
    transaction.commit();
}

// The order matters. The drive and language checks mark rows first. A changed register then means
// a full rescan followed by dropUnseen; otherwise the known files are only statted. The log, the
// queued reads and the failures follow, then the commit. A stop asked for still commits what was
// read. A damaged index gets one more attempt, with fresh stats, after being set aside and
// reopened.
RefreshStats CaseIndex::refresh(RefreshObserver* watcher) {
    RefreshObserver& observer = watcher ? *watcher : nobody();
    observer.lookingForFiles();
    RefreshStats stats;
    for (int attempt = 0;; ++attempt) {
        try {
            stats = RefreshStats{};
            stats.rebuilt = fresh_;
            WriteTransaction transaction(db_);
            Work work(db_, workingFolder_, stats);
            const store::CaseRegister reg(workingFolder_);
            const auto registerState = stateOf(reg.path());
            // A different drive may resolve stored paths differently. So a change forces a
            // register rescan, and stored-path lookups are not trusted during it (trustStored is
            // false).
            const bool moved = driveChanged(work.paths.drive().string());
            // Runs before the files are looked at, so the rows it marks fail the state comparison
            // in placeFile or checkKnownFiles and get queued.
            readAgainInOtherLanguages();
            const bool registerChanged =
                moved || work.specialChanged(kRegisterSource, registerState);
            if (registerChanged) {
                scanRegister(work, registerState, !moved);
                dropUnseen(work);
            } else {
                checkKnownFiles(work);
            }
            const auto logState = stateOf(store::AmendmentLog(workingFolder_).path());
            if (registerChanged || work.specialChanged(kLogSource, logState))
                indexLog(work, logState);
            readFiles(work, observer);
            forgetGoneFailures();
            transaction.commit();
            fresh_ = false;
            return stats;
        } catch (const IndexError& e) {
            if (attempt > 0 || !e.damaged())
                throw;
            // Damaged inside though it opened: set aside and made again.
            const fs::path file = indexFile_;
            if (file != kMemory)
                setAside(file);
            if (tryOpen(file) != Opening::Opened)
                throw;
        }
    }
}

// With no stored drive, as on a new index, this counts as changed; in every case where it returns
// true, the current drive is recorded.
bool CaseIndex::driveChanged(const std::string& drive) {
    Statement read(db_, "SELECT value FROM settings WHERE name = 'drive';");
    if (read.step() && read.text(0) == drive)
        return false;
    Statement write(db_, "INSERT OR REPLACE INTO settings(name, value) VALUES('drive', ?);");
    write.bind(1, drive).run();
    return true;
}

// Text recognised in other languages, or that could not be recognised in
// them, is read again: such files are marked as changed (their words stay
// until they are read, as for any file that changed).
void CaseIndex::readAgainInOtherLanguages() {
    // Only file rows count here (a stored path, and size >= 0 for a file that was there). These
    // are the rows whose path is listed as unreadable, or whose text_row is a `words` row whose
    // place has the kRecognisedText bit. Their mtime is set to -1, so the stored state no longer
    // equals the file's.
    Statement read(db_, "SELECT value FROM settings WHERE name = 'recognition';");
    if (read.step() && read.text(0) == recognitionLanguages_)
        return;
    Statement write(db_,
                    "INSERT OR REPLACE INTO settings(name, value) VALUES('recognition', ?);");
    write.bind(1, recognitionLanguages_).run();
    exec(db_, ("UPDATE sources SET mtime = -1 WHERE stored IS NOT NULL AND size >= 0 AND "
               "(path IN (SELECT path FROM unreadable) OR "
               "text_row IN (SELECT rowid FROM words WHERE place & " +
               std::to_string(kRecognisedText) + "));")
                  .c_str());
}

// The register read again: its words, and every file its records name.
void CaseIndex::scanRegister(Work& work, const std::optional<FileState>& state,
                             bool trustStored) {
    // first and last hold the `words` rowids added for the register. They stay 0 when the register
    // is absent, and keepSpecial then removes its row. The register itself counts as one file
    // read.
    std::int64_t first = 0, last = 0;
    if (state) {
        const store::CaseRegister reg(workingFolder_);
        auto add = [&](std::int64_t record, HitPlace place, const std::string& text) {
            work.addWords.bind(1, kRegisterSource)
                .bind(2, record)
                .bind(3, std::int64_t(place))
                .bind(4, text)
                .run();
            last = sqlite3_last_insert_rowid(db_);
            if (first == 0)
                first = last;
        };
        // Each record n adds its title and client words under record number n, then places its
        // notes file and, for a non-"Dummy" record with a readable extension, its document.
        // Returning true keeps the scan going.
        reg.file().scan([&](std::size_t n, const char* bytes) {
            const auto r = store::decodeRecord<store::CaseRecord>(bytes);
            const auto record = static_cast<std::int64_t>(n);
            if (!r.title.empty())
                add(record, HitPlace::Title, utf8(r.title));
            if (!r.client_name.empty() || !r.client_ref.empty())
                add(record, HitPlace::Client,
                    utf8(r.client_name) + " \xE2\x80\x94 " + utf8(r.client_ref));
            // Records store Windows-1252; names on this disk are UTF-8.
            if (!r.file_name.empty()) {
                placeFile(work, store::windows1252ToUtf8(store::notesFileName(r)), record,
                          HitPlace::Notes, trustStored);
                if (r.file_type != "Dummy" && hasDocumentText(r.file_name))
                    placeFile(work, store::windows1252ToUtf8(r.file_path + r.file_name), record,
                              HitPlace::Document, trustStored);
            }
            return true;
        });
    }
    work.keepSpecial(kRegisterSource, state, first, last);
    ++work.stats.filesRead;
}

// A file a record names. Its stored path is resolved again only when the
// file found for it last time is not there as it was.
void CaseIndex::placeFile(Work& work, const std::string& stored, std::int64_t record,
                          HitPlace place, bool trustStored) {
    // The fast path needs a trusted stored-path row for a file that was there and whose size and
    // mtime are unchanged. That row is only marked seen, and relabelled if the record or place
    // differ, with no path resolving. If two records name the same stored path, the second returns
    // at the seen check, so the file stays with the first record. Anything else goes to settle().
    std::optional<Known> row;
    if (trustStored)
        row = work.lookup(work.byStored.bind(1, stored));
    if (row && work.seen.contains(row->rowid))
        return;  // named by an earlier record too
    if (row && row->present()) {
        const auto now = stateOf(row->path);
        if (now && *now == row->state) {
            work.seen.insert(row->rowid);
            if (row->record != record || row->place != std::int64_t(place))
                work.relabel.bind(1, stored)
                    .bind(2, record)
                    .bind(3, std::int64_t(place))
                    .bind(4, row->rowid)
                    .run();
            return;
        }
    }
    settle(work, stored, record, place, row);
}

// Resolves the stored path, then finds the row by the resolved path, reusing previous when its
// path matches. If the row found is not previous, the stored path now names another file, so
// previous and its words are dropped. A file with no row gets one marked absent and is queued when
// it exists. A known row is relabelled as needed, queued if its state changed, or dropped to
// absent if the file is gone. The new state is saved only once readFiles finishes the file.
void CaseIndex::settle(Work& work, const std::string& stored, std::int64_t record,
                       HitPlace place, const std::optional<Known>& previous) {
    fs::path local;
    try {
        local = work.paths.resolve(stored);
    } catch (const FileError&) {
        local = fs::path(stored);  // a folder that cannot be listed: nothing to read
    }
    const auto state = stateOf(local);
    std::optional<Known> row = previous && previous->path == local.string()
                                   ? previous
                                   : work.lookup(work.byPath.bind(1, local.string()));
    if (row && work.seen.contains(row->rowid))
        return;
    if (previous && (!row || row->rowid != previous->rowid)) {
        // The stored path names another file now.
        work.drop(previous->textRow, previous->textEnd);
        work.remove.bind(1, previous->rowid).run();
    }
    if (!row) {
        // Marked as not there until it is read, so that a refresh stopped
        // before reading it reads it next time.
        work.insert.bind(1, local.string())
            .bind(2, stored)
            .bind(3, std::int64_t(-1))
            .bind(4, std::int64_t(0))
            .bind(5, record)
            .bind(6, std::int64_t(place))
            .run();
        const std::int64_t rowid = sqlite3_last_insert_rowid(db_);
        work.seen.insert(rowid);
        if (state)
            work.toRead.push_back({rowid, local, place, *state, 0, 0});
        return;
    }
    work.seen.insert(row->rowid);
    if (row->stored != stored || row->record != record || row->place != std::int64_t(place))
        work.relabel.bind(1, stored)
            .bind(2, record)
            .bind(3, std::int64_t(place))
            .bind(4, row->rowid)
            .run();
    if (state && !(row->present() && row->state == *state)) {
        work.toRead.push_back({row->rowid, local, place, *state, row->textRow, row->textEnd});
    } else if (!state && row->present()) {
        work.drop(row->textRow, row->textEnd);
        work.setState.bind(1, std::int64_t(-1))
            .bind(2, std::int64_t(0))
            .bind(3, std::int64_t(0))
            .bind(4, std::int64_t(0))
            .bind(5, row->rowid)
            .run();
        ++work.stats.filesDropped;
    }
}

// The register is as it was: only the files it names are looked at, one
// stat each; one that changed or is missing is looked for again.
void CaseIndex::checkKnownFiles(Work& work) {
    // A row that was absent is skipped only while its stored path still resolves to the same path
    // and nothing is there.
    const auto stillMissing = [&](const Known& row) {
        try {
            const fs::path local = work.paths.resolve(row.stored);
            return local.string() == row.path && !stateOf(local);
        } catch (const FileError&) {
            return true;  // a folder that cannot be listed: as before
        }
    };
    std::vector<Known> moved;
    {
        // Rows are collected first and settled afterwards, so the table is not written while this
        // SELECT is still stepping through it. Present rows with an unchanged stat are skipped
        // without resolving their path.
        Statement all(db_, work.select("stored IS NOT NULL").c_str());
        while (all.step()) {
            Known row = Known::from(all);
            if (row.present()) {
                const auto now = stateOf(row.path);
                if (now && *now == row.state)
                    continue;
            } else if (stillMissing(row)) {
                continue;  // most records of a case have no notes: kept out of memory
            }
            moved.push_back(std::move(row));
        }
    }
    // Each row is passed as previous, so settle can tell whether its stored path now resolves to
    // another file.
    for (const Known& row : moved)
        settle(work, row.stored, row.record, static_cast<HitPlace>(row.place), row);
}

// Files no record names any more.
void CaseIndex::dropUnseen(Work& work) {
    // Runs only after a full register scan, so seen then holds every file a record names. Rows are
    // gathered before deleting, for the same reason as in checkKnownFiles. filesDropped counts
    // only rows whose file was there.
    std::vector<Known> gone;
    {
        Statement all(db_, work.select("stored IS NOT NULL").c_str());
        while (all.step()) {
            if (!work.seen.contains(all.integer(0)))
                gone.push_back(Known::from(all));
        }
    }
    for (const Known& row : gone) {
        work.drop(row.textRow, row.textEnd);
        work.remove.bind(1, row.rowid).run();
        if (row.present())
            ++work.stats.filesDropped;
    }
}

// Reads the files that changed. A stop asked for keeps what was read; a
// file not read keeps the state it had, so the next refresh reads it.
void CaseIndex::readFiles(Work& work, RefreshObserver& observer) {
    // For each file: check for a stop, extract, drop the old words, then add the new text as one
    // row. That row has record -1; find() takes the record from `sources` through text_row. It
    // also has the place, with the recognised bit when OCR was used. The row's state and word
    // range are then saved, or 0 when there was no text. Any earlier failure is cleared, and a new
    // one is kept and reported.
    Statement forgetFailure(db_, "DELETE FROM unreadable WHERE path = ?;");
    Statement keepFailure(db_, "INSERT INTO unreadable(path, reason) VALUES(?,?);");
    const int total = static_cast<int>(work.toRead.size());
    for (int i = 0; i < total; ++i) {
        const auto& file = work.toRead[static_cast<std::size_t>(i)];
        if (observer.cancelRequested()) {
            work.stats.cancelled = true;
            return;
        }
        observer.reading(i, total, file.file);
        const DocumentContent content = extract_(file.file, observer);
        if (content.cancelled) {  // half read: read again next time
            work.stats.cancelled = true;
            return;
        }
        work.drop(file.textRow, file.textEnd);
        std::int64_t words = 0;
        if (!content.text.empty()) {
            work.addWords.bind(1, file.file.string())
                .bind(2, std::int64_t(-1))
                .bind(3, std::int64_t(file.place) | (content.recognised ? kRecognisedText : 0))
                .bind(4, content.text)
                .run();
            words = sqlite3_last_insert_rowid(db_);
        }
        // The size and mtime are written only here, after the file was read. A stop before this
        // point leaves the old state, or -1 for a new row, so the next refresh reads the file
        // again.
        work.setState.bind(1, file.state.size)
            .bind(2, file.state.mtime)
            .bind(3, words)
            .bind(4, words)
            .bind(5, file.rowid)
            .run();
        const std::string key = file.file.string();
        forgetFailure.bind(1, key).run();
        if (!content.failure.empty()) {
            keepFailure.bind(1, key).bind(2, content.failure).run();
            observer.unreadable(file.file, content.failure);
        }
        ++work.stats.filesRead;
    }
}

// A failure is kept only while its file is there and named by a record.
void CaseIndex::forgetGoneFailures() {
    // Removes a failure once no present file row has its path: the file went missing or no record
    // names it any more.
    exec(db_,
         "DELETE FROM unreadable WHERE path NOT IN (SELECT path FROM sources WHERE size >= 0);");
}

// The log's reasons, each under the first record of its title (ignoring
// letter case), as the lists find them.
void CaseIndex::indexLog(Work& work, const std::optional<FileState>& state) {
    // Maps each folded title to the first record holding it; try_emplace keeps the earlier record.
    // For example, "Smith" at record 3 and "SMITH" at record 7 both fold alike, so their reasons
    // go under 3. Entries with no matching title or an empty reason are skipped. With no register,
    // the map is empty and no reasons are added.
    std::int64_t first = 0, last = 0;
    const store::AmendmentLog log(workingFolder_);
    if (state) {
        std::unordered_map<std::string, std::int64_t> recordOfTitle;
        const store::CaseRegister reg(workingFolder_);
        if (reg.exists())
            reg.file().scan([&](std::size_t n, const char* bytes) {
                const auto r = store::decodeRecord<store::CaseRecord>(bytes);
                recordOfTitle.try_emplace(foldedTitle(r.title), static_cast<std::int64_t>(n));
                return true;
            });
        log.forEachEntry([&](std::size_t, const store::AmendmentLogEntry& entry, bool) {
            auto it = recordOfTitle.find(foldedTitle(entry.record_name));
            if (it == recordOfTitle.end() || entry.reason.empty())
                return true;
            work.addWords.bind(1, kLogSource)
                .bind(2, it->second)
                .bind(3, std::int64_t(HitPlace::Reason))
                .bind(4, utf8(entry.reason))
                .run();
            last = sqlite3_last_insert_rowid(db_);
            if (first == 0)
                first = last;
            return true;
        });
    }
    work.keepSpecial(kLogSource, state, first, last);
    ++work.stats.filesRead;
}

namespace {

// The titles (as stored) of the records `wanted` (sorted, distinct) that the
// register holds: a search reads only the records it found, or the whole
// register once when it found a good part of it.
std::unordered_map<std::int64_t, std::string> titlesOf(const store::CaseRegister& reg,
                                                       const std::vector<std::int64_t>& wanted) {
    // wanted must be sorted and distinct, because the scan moves a single cursor forward through
    // it. When wanted × 8 ≥ the record count, the register is read once in order, stopping after
    // the last wanted record. For example, 130 of 1000 gives 1040 ≥ 1000, so it scans. Otherwise
    // each record is read at n × recordSize: 100 of 1000 gives 800, so 100 reads. A short read
    // leaves that record out.
    std::unordered_map<std::int64_t, std::string> titles;
    if (wanted.empty() || !reg.exists())
        return titles;
    const store::FieldSpec& title = store::caseField(store::CaseField::title);
    const std::size_t records = reg.count();
    if (wanted.size() * 8 >= records) {
        auto next = wanted.begin();
        reg.file().scan([&](std::size_t n, const char* bytes) {
            // Moves the cursor past record numbers below n. Once none are left, the scan stops.
            while (next != wanted.end() && *next < static_cast<std::int64_t>(n))
                ++next;
            if (next == wanted.end())
                return false;
            if (*next == static_cast<std::int64_t>(n))
                titles.emplace(*next, std::string(store::readField(bytes, title)));
            return true;
        });
        return titles;
    }
    const auto file = store::fileSystem().open(reg.path(), store::OpenMode::Read);
    const std::size_t size = reg.file().recordSize();
    std::vector<char> bytes(size);
    for (const std::int64_t n : wanted) {
        if (file->readAt(static_cast<std::uint64_t>(n) * size, bytes.data(), size) == size)
            titles.emplace(n, std::string(store::readField(bytes.data(), title)));
    }
    return titles;
}

}  // namespace

// A negative limit becomes -1, which SQLite takes as no limit. A `words` row's own record is used
// when it is 0 or more (register and log words); otherwise the record comes from the `sources` row
// whose text_row is that row. Negative records and records beyond int are skipped. The snippet
// comes from column 3 (text), with char(2) and char(3) around matched words and up to 12 tokens.
std::vector<Hit> CaseIndex::find(std::string_view words, int limit) {
    std::vector<Hit> hits;
    const std::string query = literalQuery(words);
    if (query.empty())
        return hits;
    // A file's record is kept beside it, as of the last refresh.
    Statement select(db_,
                     "SELECT w.record, s.record, w.place, "
                     "snippet(words, 3, char(2), char(3), '\xE2\x80\xA6', 12) "
                     "FROM words w LEFT JOIN sources s ON s.text_row = w.rowid "
                     "WHERE words MATCH ? ORDER BY rank LIMIT ?;");
    select.bind(1, query).bind(2, static_cast<std::int64_t>(limit < 0 ? -1 : limit));
    std::vector<std::int64_t> records;
    while (select.step()) {
        Hit hit;
        const std::int64_t own = select.integer(0);
        const std::int64_t record = own >= 0 ? own : select.integer(1);
        if (record < 0 || record > std::numeric_limits<int>::max())
            continue;
        hit.recordNumber = static_cast<int>(record);
        const std::int64_t place = select.integer(2);
        // The recognised bit is removed to get the place, and kept as its own flag.
        hit.place = static_cast<HitPlace>(place & ~std::int64_t(kRecognisedText));
        hit.recognised = (place & kRecognisedText) != 0;
        hit.context = trimmed(select.text(3));
        records.push_back(record);
        hits.push_back(std::move(hit));
    }
    // titlesOf needs the record numbers sorted and distinct.
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    const auto titles = titlesOf(store::CaseRegister(workingFolder_), records);
    // Hits of records the register no longer holds are left out.
    std::unordered_map<std::int64_t, std::string> shown;
    // erase_if keeps the rank order of the remaining hits. Each record's title is converted to
    // UTF-8 once and shared by all its hits.
    std::erase_if(hits, [&](Hit& hit) {
        const auto title = titles.find(hit.recordNumber);
        if (title == titles.end())
            return true;
        auto [it, added] = shown.try_emplace(hit.recordNumber);
        if (added)
            it->second = utf8(title->second);
        hit.title = it->second;
        return false;
    });
    return hits;
}

// Uses the same record choice as find(), but in SQL, and with no limit. A file word with no
// `sources` row gets -1 through coalesce and is not counted. The bound "? - 1" makes an empty or
// missing register count nothing: BETWEEN 0 AND -1.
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

// Lists every kept failure with its reason, ordered by path.
std::vector<UnreadableFile> CaseIndex::unreadableFiles() {
    std::vector<UnreadableFile> files;
    Statement select(db_, "SELECT path, reason FROM unreadable ORDER BY path;");
    while (select.step())
        files.push_back({fs::path(select.text(0)), select.text(1)});
    return files;
}

}  // namespace vantor::search
