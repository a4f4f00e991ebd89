/*
 * Formats text for CSV files and for terminals. csvField optionally prefixes cells that a
 * spreadsheet would take as formulas, then quotes a field only when it holds a comma, quote or
 * line break. csvRow joins fields with commas and ends the row with CR LF. displayWidth counts
 * UTF-8 lead bytes, and escapedForTerminal rewrites control characters and backslashes as visible
 * escapes.
 */
#include "tools/vantor/Csv.h"

namespace vantor::tools {

std::string csvField(std::string_view utf8, CsvCells cells) {
    std::string guarded;
    // The prefix check happens before the quoting check, so a prefixed field can still need
    // quotes. Example: =a,b becomes "'=a,b".
    if (cells == CsvCells::Safe && !utf8.empty() &&
        std::string_view("=+-@\t\r").find(utf8.front()) != std::string_view::npos) {
        guarded = "'" + std::string(utf8);
        // The view now refers to guarded, which lives until the function returns.
        utf8 = guarded;
    }
    // A field with none of these characters, including an empty one, is returned unchanged.
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(utf8);
    std::string quoted = "\"";
    for (char c : utf8) {
        // Each quote is doubled, so a"b is written as "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// An empty list gives a row holding only CR LF.
std::string csvRow(const std::vector<std::string>& fieldsUtf8, CsvCells cells) {
    std::string row;
    for (std::size_t i = 0; i < fieldsUtf8.size(); ++i) {
        if (i > 0)
            row += ',';
        row += csvField(fieldsUtf8[i], cells);
    }
    return row + "\r\n";
}

// Counts every byte that is not a continuation byte (10xxxxxx), which is one per code point.
// Example: é, C3 A9, counts as 1. Wide and combining characters also count as 1 each.
std::size_t displayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++width;
    }
    return width;
}

std::string escapedForTerminal(std::string_view utf8) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The C1 controls arrive as C2 80..C2 9F.
        const bool c1 = b == 0xC2 && i + 1 < utf8.size() &&
                        static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (b == '\\') {
            out += "\\\\";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b == '\n') {
            out += "\\n";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F || c1) {
            // For a C1 control, ++i consumes its second byte, and the escape shows the code point.
            // Example: C2 85 gives \x85, and the C0 byte 1B gives \x1b.
            const unsigned value = c1 ? static_cast<unsigned char>(utf8[++i]) : b;
            out += "\\x";
            out += digits[value >> 4];
            out += digits[value & 15];
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

}  // namespace vantor::tools
