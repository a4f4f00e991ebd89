#pragma once
// Text for people and other programs: the data files hold Windows-1252 bytes,
// what vantor prints and exports is UTF-8, and CSV follows RFC 4180 (fields
// with a comma, quote or line break are quoted, quotes doubled, rows end with
// CR LF).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/Windows1252.h"

namespace vantor::tools {

// The data files' Windows-1252 bytes as UTF-8 and back: the store's one
// conversion.
using store::utf8ToWindows1252;
using store::windows1252ToUtf8;

// Safe cells cannot run in a spreadsheet: one that begins with '=', '+', '-',
// '@', TAB or CR (a formula to Excel and LibreOffice) gets a leading
// apostrophe. Raw cells are the stored values as they are.
enum class CsvCells { Safe, Raw };
std::string csvField(std::string_view utf8, CsvCells cells = CsvCells::Safe);
std::string csvRow(const std::vector<std::string>& fieldsUtf8, CsvCells cells = CsvCells::Safe);

// Text for a terminal: control characters (C0, DEL, C1) written as \r, \n,
// \t or \xHH, and '\' as "\\", so record data can neither move the cursor
// nor break a table's rows.
std::string escapedForTerminal(std::string_view utf8);

// The number of characters of UTF-8 text, for lining up columns.
std::size_t displayWidth(std::string_view utf8);

}  // namespace vantor::tools
