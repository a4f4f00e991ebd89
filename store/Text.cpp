/*
 * Provides case-insensitive comparison of Windows-1252 byte strings, line splitting, and
 * whole-file reading and writing of line files. writeLines writes through replaceWholeFile, so a
 * line file is replaced as a whole.
 */
#include "store/Text.h"

#include <algorithm>

#include "store/FileSystem.h"
#include "store/TemporaryFile.h"

namespace vantor::store {

// Only capitals are mapped, to their small letters, so a capital and its small letter compare
// equal. Example: 0xC4 becomes 0xE4. 0xDF lies outside the range and stays as it is.
char foldCase(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z')
        return static_cast<char>(u + 32);
    // Windows-1252 capitals À..Þ (but not ×) fold to à..þ; Š Œ Ž Ÿ to š œ ž ÿ.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
        return static_cast<char>(u + 32);
    switch (u) {
        case 0x8A:
            return static_cast<char>(0x9A);
        case 0x8C:
            return static_cast<char>(0x9C);
        case 0x8E:
            return static_cast<char>(0x9E);
        case 0x9F:
            return static_cast<char>(0xFF);
        default:
            return c;
    }
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldCase(x) == foldCase(y);
           });
}

bool lessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Comparing as unsigned char sorts bytes from 0x80 up after ASCII rather than before it,
        // as negative chars would.
        return static_cast<unsigned char>(foldCase(x)) < static_cast<unsigned char>(foldCase(y));
    });
}

// Example: "a\r\nb\n\nc" gives "a", "b", "", "c"; "a\r\n" gives only "a"; "\r\r" gives two empty
// lines; empty text gives none.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string readWholeFile(const std::filesystem::path& path) {
    auto file = fileSystem().open(path, OpenMode::Read);
    std::string bytes(static_cast<std::size_t>(file->size()), '\0');
    // The string is cut to the count actually read.
    bytes.resize(file->readAt(0, bytes.data(), bytes.size()));
    return bytes;
}

void writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        // Every line, the last too, ends with CR LF, so splitLines gives back the same lines when
        // none holds CR or LF. No lines make an empty file.
        text += "\r\n";
    }
    replaceWholeFile(path, text);
}

}  // namespace vantor::store
