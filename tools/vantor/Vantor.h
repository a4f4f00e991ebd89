#pragma once
// vantor: the data of a working folder for people who want it out, for
// support, and for tests and benchmarks. Read-only except `generate`.
//
//   vantor list FOLDER [--open|--closed|--deleted|--modified] [--client NAME] [--csv]
//   vantor export FOLDER OUTDIR
//   vantor check FOLDER
//   vantor generate FOLDER N [--code CODE] [--title TITLE]
//
// Exit status: 0 done, 1 a problem found or bad input, 2 wrong usage.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vantor::tools {

namespace fs = std::filesystem;

struct ListOptions {
    // Each flag keeps only the records in that state; several must all hold.
    bool open = false;
    bool closed = false;
    bool deleted = false;
    bool modified = false;
    std::optional<std::string> client;  // UTF-8, compared exactly
    bool csv = false;
};
// Writes the register's records that pass the options, as a table or as the
// CSV that `export` writes. A missing register throws FileError.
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
// exported.
std::vector<fs::path> exportFolder(const fs::path& folder, const fs::path& outDir);

struct Problem {
    std::string file;  // the data file's name
    std::optional<std::size_t> record;
    std::string field;
    std::string reason;
};
std::string describe(const Problem& problem);  // "file: record N: field F: reason"

// Every problem of the folder's data files: a size that is not a whole
// number of records, a length byte above its field's capacity, an empty
// client name, a file that cannot be read, a missing register or an
// access-code file without a record. A missing folder throws FileError.
std::vector<Problem> checkFolder(const fs::path& folder);

struct GenerateOptions {
    std::size_t records = 0;
    std::string code = "demo";
    std::string title = "Demonstration Case";
};
// Writes a demonstration working folder through the store: access code and
// title, `records` plausible records (some modified, closed, deleted),
// documents and notes files for a few of them under FOLDER/Case/, client
// files, reminders, an amendment log, edit.cfg and the amendment marker.
// The same options give the same records (the dates come from the clock).
// Refuses (FileError) a folder that already holds any of the data files.
void generateFolder(const fs::path& folder, const GenerateOptions& options);

// The command line without the program name.
int runVantor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vantor::tools
