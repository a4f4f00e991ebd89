#pragma once
// vantor: the data of a working folder for people who want it out, for
// support, and for tests and benchmarks. Read-only except `repair` and `generate`.
//
//   vantor list FOLDER [--open|--closed|--deleted|--modified] [--client NAME] [--csv [--raw]]
//   vantor export FOLDER OUTDIR [--raw]
//   vantor check FOLDER
//   vantor repair FOLDER
//   vantor restore FOLDER BACKUP|list [--partial]
//   vantor generate FOLDER N [--code CODE] [--title TITLE] [--no-documents]
//
// FOLDER may be written as the system writes it ("r:\\", "R:\\Case\\"). Drive R:
// is $VANTORWICK_R when set, else the current folder for the folder argument
// and the folder worked on for the paths stored in its records.
//
// Exit status: 0 done, 1 a problem found or bad input, 2 wrong usage.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Paths.h"

namespace vantor::tools {

namespace fs = std::filesystem;

// The folder argument as a local folder: the platform's one reading.
using platform::folderArgument;

// The folder that stands for drive R: in the records of `folder`:
// $VANTORWICK_R when set, else the folder itself.
fs::path driveOf(const fs::path& folder);

struct ListOptions {
    // Each flag keeps only the records in that state; several must all hold.
    bool open = false;
    bool closed = false;
    bool deleted = false;
    bool modified = false;
    std::optional<std::string> client;  // UTF-8, compared exactly
    bool csv = false;
    bool raw = false;  // CSV cells as stored, formula-like ones included
};
// Writes the register's records that pass the options, as a table (control
// characters escaped) or as the CSV that `export` writes. A missing register
// throws FileError.
void listRecords(const fs::path& folder, const ListOptions& options, std::ostream& out);

// The CSV files `export` writes, one per data file of the working folder.
inline constexpr const char* kRegisterCsv = "register.csv";
inline constexpr const char* kClientDetailsCsv = "client_details.csv";
inline constexpr const char* kClientReferencesCsv = "client_references.csv";
inline constexpr const char* kRemindersCsv = "reminders.csv";
inline constexpr const char* kAmendmentsCsv = "amendments.csv";

// Writes every data file of the folder as UTF-8 CSV into `outDir` (created
// when missing) and returns the files written. The register must exist;
// other files that do not exist are left out. The access-code file is never
// exported. Cells that a spreadsheet would run as a formula are written safe
// unless `raw`. Each file appears whole or not at all: a failure
// leaves no part-written CSV.
std::vector<fs::path> exportFolder(const fs::path& folder, const fs::path& outDir,
                                   bool raw = false);

struct Problem {
    std::string file;  // the data file's name
    std::optional<std::size_t> record;
    std::string field;
    std::string reason;
};
std::string describe(const Problem& problem);  // "file: record N: field F: reason"

// Every problem of the folder's data files: a record cut short, a length byte
// above its field's capacity, a file that cannot be read, a missing register
// or an access-code file without a record; and every record (Dummy ones
// excepted) whose document or notes file cannot be found, with the path
// looked for. A missing folder throws FileError.
std::vector<Problem> checkFolder(const fs::path& folder);

// What `repair` did to one damaged data file.
struct Repair {
    fs::path file;
    fs::path copy;                     // the damaged file as it was
    std::vector<std::string> changes;  // one line per change
};
// Mends every damaged record file of the folder: keeps a dated copy of it
// beside it, then rewrites it through whole-file replacement as whole records
// with every length byte within its field's capacity (a torn last record is
// kept only in the copy). Files without damage are left alone.
std::vector<Repair> repairFolder(const fs::path& folder);

struct GenerateOptions {
    std::size_t records = 0;
    std::string code = "demo";
    std::string title = "Demonstration Case";
    bool documents = true;  // false: records name documents that are not written
};
// Writes a demonstration working folder through the store: access code and
// title, `records` plausible records (some modified, closed, deleted),
// a small document for each record that names one and notes files for a few
// of them under FOLDER/Case/, client
// files, reminders, an amendment log, edit.cfg and the amendment marker.
// The same options give the same records (the dates come from the clock).
// Folders are stored as the system stores them: inside drive R: (see
// driveOf) as "R:\\Case\\", in Windows-1252. Refuses (FileError) a folder that
// already holds any of the data files, or whose stored form has no
// Windows-1252 form or does not fit its field. A failed run removes what it
// created; the access-code file, which marks a finished folder, comes last.
void generateFolder(const fs::path& folder, const GenerateOptions& options);

// A one-page PDF showing `lines` (the first as a heading) as text a reader
// can find: what generate writes for a .pdf document.
std::string pdfDocument(const std::vector<std::string>& lines);

// The command line without the program name.
int runVantor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vantor::tools
