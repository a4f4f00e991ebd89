/*
 * Fills a folder with a demonstration register and its files. generateFolder makes the folder.
 * writeDemonstration then refuses any folder already holding case data, makes Case and writes the
 * settings, builds the records from a fixed-seed Sequence into a temporary register and writes
 * their documents and notes. It then adds clients, references, reminders and amendments, and
 * writes the access code last. Each file and folder the run makes is noted in Created, and any
 * exception makes generateFolder remove them in reverse order. Each generated document is written
 * to its own temporary and renamed into place, so a link at the name is replaced rather than
 * followed.
 */
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include <sys/stat.h>

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "store/AccessCodeFile.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"
#include "store/ClientFiles.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/TemporaryFile.h"
#include "store/ReminderFile.h"
#include "store/Text.h"
#include "store/WorkingFiles.h"
#include "tools/vantor/Csv.h"
#include "tools/vantor/Vantor.h"

namespace vantor::tools {
namespace {

using store::CaseRecord;
namespace chr = std::chrono;

// Both name tables are indexed by the client number: first names by c % 12, surnames by (5c + 3) %
// 12.
constexpr std::array<const char*, 12> kFirstNames{"Ann",  "Brian", "Chloe", "David",
                                                  "Emma", "Frank", "Grace", "Harry",
                                                  "Isla", "Jack",  "Kate",  "Liam"};
constexpr std::array<const char*, 12> kSurnames{"Smith",  "Jones",  "Taylor", "Brown",
                                                "Wilson", "Evans",  "Thomas", "Roberts",
                                                "Walker", "Wright", "Hughes", "Green"};

// Describes one kind of record: the start of its title, the stored file type and the document's
// extension. The kind with an empty extension is "Dummy" and gets no document.
struct Kind {
    const char* title;
    const char* type;
    const char* extension;
};
constexpr std::array<Kind, 10> kKinds{{
    {"Witness statement", "Document", ".doc"},
    {"Police interview", "Video", ".mp4"},
    {"Custody record", "Document", ".pdf"},
    {"Expert report", "Document", ".pdf"},
    {"CCTV footage", "Video", ".avi"},
    {"Letter to client", "Document", ".doc"},
    {"Court order", "Document", ".pdf"},
    {"Disclosure schedule", "Document", ".xls"},
    {"Medical report", "Document", ".pdf"},
    {"Attendance note", "Dummy", ""},
}};

// This must not exceed kFirstNames' size, because the client e-mail loop indexes kFirstNames[c]
// without a modulo.
constexpr std::size_t kClients = 12;
// This rule admits records 0, 2, 4 and 6, when they are not Dummy.
constexpr std::size_t kNotes = 8;  // the first records, every other one with notes
// Reminders and amendments are built from the first records of the run, so fewer records give
// fewer of them.
constexpr std::size_t kReminders = 6;
constexpr std::size_t kAmendments = 3;

// A small generator of our own, so that the same options give the same data
// with every standard library.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : state_(seed) {}
    // A 64-bit linear congruential step. Shifting the state right by 33 returns its top 31 bits,
    // which vary more than the low ones.
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // n must be nonzero. Both callers pass the sizes of non-empty tables.
    std::size_t below(std::size_t n) { return next() % n; }

private:
    std::uint64_t state_;
};

// Since 5 and 12 share no factor, the 12 clients get 12 different surnames. Example: client 0
// takes surname 3 and client 1 takes surname 8.
std::string clientName(std::size_t c) {
    return std::string(kFirstNames[c % kFirstNames.size()]) + " " +
           kSurnames[(c * 5 + 3) % kSurnames.size()];
}

// The number is 1000 + 37c, then the letters 'A' + c % 26 and 'Z' - c % 26. Example: c = 1 gives
// A1037BY, and c = 11 gives A1407LO, well inside 16 bytes.
std::string nomsNumber(std::size_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "A%04zu%c%c", 1000 + c * 37, 'A' + static_cast<int>(c % 26),
                  'Z' - static_cast<int>(c % 26));
    return text;
}

// Counts whole days through sys_days and keeps the time of day. A negative count moves forward.
// Example: 2026-03-09 minus 10 days is 2026-02-27.
platform::LocalDateTime daysBefore(const platform::LocalDateTime& now, int days) {
    const chr::sys_days today =
        chr::year_month_day(chr::year(now.year), chr::month(static_cast<unsigned>(now.month)),
                            chr::day(static_cast<unsigned>(now.day)));
    const chr::year_month_day then(today - chr::days(days));
    platform::LocalDateTime t = now;
    t.year = static_cast<int>(then.year());
    t.month = static_cast<int>(static_cast<unsigned>(then.month()));
    t.day = static_cast<int>(static_cast<unsigned>(then.day()));
    return t;
}

// The hour falls in 9..17. Example: i = 10 gives 10:10:10, since 70 % 60 and 130 % 60 are both 10.
platform::LocalDateTime atTime(platform::LocalDateTime t, std::size_t i) {
    t.hour = 9 + static_cast<int>(i % 9);
    t.minute = static_cast<int>((i * 7) % 60);
    t.second = static_cast<int>((i * 13) % 60);
    return t;
}

// What a run has created, so that a failed run can take it away again: a
// half-made folder would be refused by every later run.
class Created {
public:
    void folder(const fs::path& path) { folders_.push_back(path); }
    // A file about to be written; one that is already there is not ours.
    void file(const fs::path& path) {
        std::error_code error;
        if (!fs::exists(fs::symlink_status(path, error)))
            files_.push_back(path);
    }
    // Files go first so their folders can empty. Folders go newest first, so children are removed
    // before parents. Errors are ignored so that one failure does not stop the rest.
    void undo() const {
        std::error_code ignored;
        for (auto f = files_.rbegin(); f != files_.rend(); ++f)
            fs::remove(*f, ignored);
        for (auto d = folders_.rbegin(); d != folders_.rend(); ++d)
            fs::remove(*d, ignored);  // only when left empty
    }

private:
    std::vector<fs::path> files_;
    std::vector<fs::path> folders_;
};

// A generated file is new content: written whole to a temporary of its own
// (the user's alone, 0600) that then takes the name. Whatever lies at the
// name, a link included, is replaced, never written through.
void writeBytes(const fs::path& path, std::string_view bytes, Created& created) {
    // The path is noted before the temporary exists, while the name is still free.
    created.file(path);
    // The temporary is made in the target's own folder, so the rename never crosses file systems.
    store::TemporaryFile temp(path.parent_path(), path.filename().string());
    temp.file().writeAt(0, bytes.data(), bytes.size());
    // The contents reach the disk before the name points at them.
    temp.file().sync();
    temp.close();
    store::fileSystem().rename(temp.path(), path);
    // keep() is reached only after the rename has succeeded. An exception from any earlier step
    // leaves it uncalled.
    temp.keep();
}

// Makes the folder and any missing parents (each the user's alone, 0700),
// remembering the ones it made. The folder must be a folder; with
// `realFolder`, a link to one is refused too (the documents' folder inside
// the drive, where a planted link would lead the writes outside).
void makeFolders(const fs::path& folder, Created& created, bool realFolder) {
    // Walks from the folder up through its parents with lstat and collects the missing ones until
    // it reaches one that exists. Only the folder itself is checked for type. Example: with only
    // /t existing, /t/new/drive gives missing = [/t/new/drive, /t/new], created as /t/new then
    // /t/new/drive.
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0) {
            // Without realFolder, a link at the folder is followed, so the check applies to its
            // target.
            if (p == folder && !realFolder && S_ISLNK(st.st_mode))
                ::stat(p.c_str(), &st);
            if (p == folder && !S_ISDIR(st.st_mode))
                throw FileError("generate into", p,
                                realFolder ? "not a real folder (a link or a file)"
                                           : "not a folder");
            break;
        }
        missing.push_back(p);
        // At the root, parent_path returns the same path, and this stops the walk.
        if (p == p.parent_path())
            break;
    }
    for (auto p = missing.rbegin(); p != missing.rend(); ++p) {
        // The mode is 0700 before the umask is applied. A failure, including a folder appearing
        // meanwhile, throws. Folders made before it stay noted, so undo can remove them.
        if (::mkdir(p->c_str(), 0700) != 0)
            throw FileError::fromErrno("create folder", *p, errno);
        created.folder(*p);
    }
}

// The documents' folder as records store it, in Windows-1252; refused when
// it has no such form or would be cut.
std::string storedDocumentFolder(const fs::path& caseFolder, const fs::path& drive) {
    const std::string utf8 = platform::storedFolder(caseFolder, drive);
    const auto bytes = utf8ToWindows1252(utf8);
    if (!bytes) {
        throw FileError("generate into", caseFolder,
                        "the folder's name holds a character that cannot be stored "
                        "(Windows-1252)");
    }
    // The check is made in bytes after conversion, because each Windows-1252 character takes one
    // byte.
    const std::size_t capacity = store::caseField(store::CaseField::file_path).capacity;
    if (bytes->size() > capacity) {
        throw FileError("generate into", caseFolder,
                        "the folder's stored form \"" + utf8 + "\" is longer than the " +
                            std::to_string(capacity) + " characters a record holds");
    }
    return *bytes;
}

// A string of a PDF content stream: the bytes are Windows-1252, as the
// font's encoding is; the delimiters are escaped.
std::string pdfString(std::string_view text) {
    // Parentheses and backslashes are escaped. CR and LF become spaces so a string never spans
    // lines. Example: a(b) becomes (a\(b\)).
    std::string out = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        if (c == '\r' || c == '\n')
            c = ' ';
        out += c;
    }
    return out + ")";
}

}  // namespace

// A one-page PDF whose text a reader can find and copy: the catalogue, the
// page tree, one A4 page, its text and a standard font, with a cross-reference
// table giving each object's byte offset.
std::string pdfDocument(const std::vector<std::string>& lines) {
    // The first line is set at 16 points, starting 72 points in and 770 up. Each later line is 11
    // points and 22 points lower.
    std::string content = "BT\n/F1 16 Tf\n72 770 Td\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 1)
            content += "/F1 11 Tf\n";
        content += (i == 0 ? "" : "0 -22 Td\n") + pdfString(lines[i]) + " Tj\n";
    }
    content += "ET\n";
    // Object i + 1 of the file is objects[i], and the "2 0 R", "4 0 R" and "5 0 R" references
    // depend on this order.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
        "/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
            "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Each offset is taken before its object is appended, so it is the byte position of "N 0
        // obj".
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The count includes the free object 0, so five objects give "0 6".
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[24];
        // Each entry is exactly 20 bytes, which the 24-byte buffer holds with its terminator.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

namespace {

// Text for an RTF body: the bytes are Windows-1252 (\ansicpg1252); the
// control characters of RTF are escaped and bytes above 127 written as \'hh.
std::string rtfText(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (u >= 0x80) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", u);
            out += hex;
        } else if (u >= 0x20) {
            out += c;
        }
    }
    return out;
}

// A word-processor document in RTF, which Word and LibreOffice open as a
// .doc file.
std::string rtfDocument(const std::vector<std::string>& lines) {
    // The paper is A4 in twips (11906 by 16838). Sizes are in half-points, so \fs24 is 12 points
    // and the bold first line's \fs32 is 16.
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
        "\\paperw11906\\paperh16838\\f0\\fs24\r\n";
    for (std::size_t i = 0; i < lines.size(); ++i)
        rtf += (i == 0 ? "{\\b\\fs32 " + rtfText(lines[i]) + "}" : rtfText(lines[i])) +
               "\\par\r\n";
    return rtf + "}\r\n";
}

// .pdf and .doc names get real documents. The other extensions get a few plain CR LF lines.
std::string documentBytes(const CaseRecord& r) {
    const std::vector<std::string> lines = {
        r.title, "Client: " + r.client_name + " (" + r.client_ref + ")",
        "Demonstration document " + r.file_name, "Recorded " + r.created_date};
    if (r.file_name.ends_with(".pdf"))
        return pdfDocument(lines);
    if (r.file_name.ends_with(".doc"))
        return rtfDocument(lines);
    return "Demonstration document\r\n" + r.title + "\r\nClient: " + r.client_name + "\r\n";
}

std::string notesBytes(const CaseRecord& r) {
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 "
           "{\\b Case notes: " +
           r.title + "}\\par\nClient: " + r.client_name + " (" + r.client_ref +
           ")\\par\nSee the attendance note of " + r.created_date + ".\\par\n}";
}

// Picks the user by index modulo the user count, so with three users, index i stamps as user i %
// 3.
struct Stamper {
    std::vector<std::string> users;
    void stamp(std::string& by, std::string& date, std::string& at, std::size_t user,
               const platform::LocalDateTime& t) const {
        const auto s = store::makeStamp(users[user % users.size()], t);
        by = s.by;
        date = s.date;
        at = s.at;
    }
};

void writeDemonstration(const fs::path& folder, const GenerateOptions& options, Created& made) {
    // The lock file is noted before FolderLock can create it. A lock that was already there is not
    // noted and survives undo.
    made.file(folder / std::string(store::kFolderLockFileName));  // a new folder's lock is ours
    const store::FolderLock lock(folder);
    const store::CaseRegister reg(folder);
    const store::ClientFiles clients(folder);
    const store::ReminderFile reminders(folder);
    const store::AmendmentLog log(folder);
    const store::AccessCodeFile access(folder);
    // Appending a demonstration to somebody's data would mix the two.
    for (const fs::path& existing :
         {reg.path(), clients.detailsFile().path(), clients.refsFile().path(),
          reminders.file().path(), log.path(), access.path()}) {
        if (store::fileSystem().exists(existing))
            throw FileError("generate into", existing, "the folder already holds case data");
    }

    const fs::path caseFolder = folder / "Case";
    // The stored form is checked before Case is made, so a name that cannot be stored or is too
    // long fails before anything is created.
    const std::string filePath = storedDocumentFolder(caseFolder, driveOf(folder));
    makeFolders(caseFolder, made, /*realFolder=*/true);

    // Every data file is noted before any is written. The settings files that already exist are
    // not noted, so undo leaves them in place.
    for (const fs::path& file :
         {reg.path(), clients.detailsFile().path(), clients.refsFile().path(),
          reminders.file().path(), log.path(), platform::fileInFolder(folder, store::kEditCfg),
          folder / std::string(store::kLogAmendments)})
        made.file(file);
    // Settings already there are the user's.
    if (!store::readSetting(folder, store::kEditCfg))
        store::writeSetting(folder, store::kEditCfg, "VantorEdit.exe");
    if (!store::markerExists(folder, store::kLogAmendments))
        store::writeLines(folder / std::string(store::kLogAmendments), {});

    const platform::LocalDateTime now = platform::clock().now();
    const Stamper stamper{{options.code.substr(0, 10), "clerk", "partner"}};
    // The seed is fixed, so the same record count gives the same clients, kinds and file names on
    // every run.
    Sequence sequence(20081225);
    const std::size_t n = options.records;
    const int span = 730;  // the case runs over about two years

    // Records are built and written in blocks, as a register of 100 000
    // records is written in well under a second this way, to a temporary
    // that takes the register's name once whole.
    store::TemporaryFile registerTemp(folder, reg.path().filename().string());
    store::File* out = &registerTemp.file();
    std::vector<CaseRecord> remembered;  // the first few, for documents and reminders
    std::string block;
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t client = sequence.below(kClients);
        const Kind& kind = kKinds[sequence.below(kKinds.size())];
        CaseRecord r;
        r.client_name = clientName(client);
        r.client_ref = nomsNumber(client);
        r.title = std::string(kind.title) + " " + std::to_string(i + 1) + " (" +
                  kSurnames[(client * 5 + 3) % kSurnames.size()] + ")";
        std::string number = std::to_string(i + 1);
        // Pads to six digits: record 1 becomes 000001. Numbers of seven or more digits are used
        // unpadded.
        number.insert(0, number.size() < 6 ? 6 - number.size() : 0, '0');
        r.file_type = kind.type;
        r.file_name = kind.extension[0] ? std::string("doc") + number + kind.extension
                                        : std::string("placeholder") + number;
        r.file_path = filePath;
        const bool withNotes = i < kNotes && i % 2 == 0 && r.file_type != "Dummy";
        r.case_notes = withNotes ? "Yes" : "No";
        // Ages fall from 730 days towards 730 / n. Example: with n = 20, record 0 is 730 days old,
        // record 10 is 365 and record 19 is 37, because 730·19/20 is 693. A single record is one
        // day old.
        const int age = n > 1 ? static_cast<int>(span - span * i / n) : 1;
        const auto created = atTime(daysBefore(now, age), i);
        stamper.stamp(r.created_by, r.created_date, r.created_at, i, created);
        r.status = "OPEN";
        // The three rules overlap. Example: record 6 is modified and deleted, and record 31 is
        // modified and closed.
        if (i % 5 == 1) {
            stamper.stamp(r.modified_by, r.modified_date, r.modified_at, i + 1,
                          atTime(daysBefore(now, age / 2), i + 3));
        }
        if (i % 7 == 3) {
            r.status = "CLOSED";
            stamper.stamp(r.closed_by, r.closed_date, r.closed_at, i + 2,
                          atTime(daysBefore(now, age / 3), i + 5));
        }
        if (i % 11 == 6) {
            stamper.stamp(r.deleted_by, r.deleted_date, r.deleted_at, i,
                          atTime(daysBefore(now, age / 4), i + 7));
        }

        block += store::encodeRecord(r);
        // The block is written once it holds 1024 records, or after the last record. Advancing the
        // offset by each block keeps the records back to back. With no records nothing is written
        // and the register is empty.
        if (block.size() >= 1024 * store::RecordLayout<CaseRecord>::size || i + 1 == n) {
            out->writeAt(offset, block.data(), block.size());
            offset += block.size();
            block.clear();
        }
        // Every record finds its document, as `vantor check` expects.
        if (r.file_type != "Dummy" && (options.documents || withNotes))
            writeBytes(caseFolder / r.file_name, documentBytes(r), made);
        if (withNotes) {
            const fs::path notes = caseFolder / (r.file_name + ".txt");
            writeBytes(notes, notesBytes(r), made);
            platform::fileAttributes().setHidden(notes);
        }
        // Only the first six records are kept, the larger of the reminder and amendment counts,
        // and each is moved in after its files are written.
        if (remembered.size() < std::max(kReminders, kAmendments))
            remembered.push_back(std::move(r));
    }
    registerTemp.file().sync();
    registerTemp.close();
    // The register appears under its name only once it is whole and synced.
    store::fileSystem().rename(registerTemp.path(), reg.path());
    registerTemp.keep();
    platform::fileAttributes().setHidden(reg.path());

    for (std::size_t c = 0; c < kClients; ++c) {
        store::ClientDetailsRecord d;
        d.client_name = clientName(c);
        d.noms_number = nomsNumber(c);
        // Birth dates are 25 years (counted as 9125 days) plus 97 days per client before now.
        d.date_of_birth = platform::shortDate(daysBefore(now, 365 * 25 + 97 * static_cast<int>(c)));
        d.home_address = std::to_string(3 + c * 4) + " Mill Lane";
        d.home_town = c % 2 ? "Vantorwick" : "Eastbridge";
        d.home_county = "Northshire";
        d.home_postcode = "NS" + std::to_string(1 + c % 9) + " " + std::to_string(2 + c % 7) + "QA";
        d.home_tel = "01632 96" + std::to_string(1000 + c * 11);
        d.mobile_tel = "07700 90" + std::to_string(1000 + c * 13);
        d.email = std::string(kFirstNames[c]) + "." + kSurnames[(c * 5 + 3) % kSurnames.size()] +
                  "@example.org";
        // Only the last client, number 11, is marked deleted.
        d.deleted_mark = c == kClients - 1 ? std::string(store::kDeletedMark) : "";
        clients.appendDetails(d);
    }
    // Three references are written, for clients 0 to 2, and the third is marked deleted.
    for (std::size_t c = 0; c < 3; ++c)
        clients.appendReference({clientName(c),
                                 "CASE/" + std::to_string(2008 + c) + "/0" + std::to_string(17 + c),
                                 c == 2 ? std::string(store::kDeletedMark) : ""});
    platform::fileAttributes().setHidden(clients.detailsFile().path());
    platform::fileAttributes().setHidden(clients.refsFile().path());

    // These are days from now. daysBefore with the negated value moves forward for positive
    // entries, so 14 is due in two weeks and -3 was due three days ago.
    const int dueIn[kReminders] = {0, 0, 14, 30, -3, -10};
    for (std::size_t k = 0; k < remembered.size() && k < kReminders; ++k) {
        const CaseRecord& r = remembered[k];
        store::ReminderRecord m;
        m.description = r.title;
        m.document_file_name = r.file_name;
        m.document_folder = r.file_path;
        m.comments = "Check the " + std::string(r.file_type == "Video" ? "recording" : "document") +
                     " with the client.\r\nBring the file to the meeting.";
        m.author = stamper.users[k % stamper.users.size()];
        m.due_date = platform::shortDate(daysBefore(now, -dueIn[k]));
        m.due_time = k % 2 ? "14:30" : "10:00";
        m.due_key = store::dueKeyOf(m.due_date);
        // The last reminder is closed, dated two days ago.
        if (k == kReminders - 1) {
            m.status = std::string(store::kReminderClosed);
            m.closed_date = platform::shortDate(daysBefore(now, 2));
            m.closed_time = "16:45:10";
        }
        reminders.append(m);
    }

    for (std::size_t k = 0; k < remembered.size() && k < kAmendments; ++k) {
        const CaseRecord& r = remembered[k];
        // Amendment k is dated 10 - k days before now.
        const auto when = atTime(daysBefore(now, static_cast<int>(10 - k)), k);
        log.append({r.client_name, r.client_ref, r.title, "clerk", platform::shortDate(when),
                    platform::longTime(when),
                    k == 1 ? "Client asked for the title to say \"draft\", then changed her mind"
                           : "Corrected the client's reference, as agreed on the phone"});
    }
    // With no records no amendment is appended, so the log may not exist.
    if (log.exists())
        platform::fileAttributes().setHidden(log.path());

    // Last: the access code marks a finished folder.
    made.file(access.path());
    // The code is cut to ten characters, the same part the first stamping user takes, and it is
    // stored transformed together with the title.
    access.write({store::transformAccessCode(options.code.substr(0, 10)), options.title});
}

}  // namespace

// The given folder is made absolute and normalised once for each call, so "a/../b" is treated as
// "b". catch (...) undoes the run for any exception, including one thrown partway through making
// the folders, then rethrows it unchanged.
void generateFolder(const fs::path& folderGiven, const GenerateOptions& options) {
    Created created;
    try {
        makeFolders(fs::absolute(folderGiven).lexically_normal(), created, /*realFolder=*/false);
        writeDemonstration(fs::absolute(folderGiven).lexically_normal(), options, created);
    } catch (...) {
        created.undo();
        throw;
    }
}

}  // namespace vantor::tools
