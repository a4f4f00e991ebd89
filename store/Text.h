#pragma once
// Small text helpers over Windows-1252 byte strings, and the one-line-per-value
// text files of the working folder (lines end with CR LF when written; CR LF,
// LF or a lone CR end a line when read).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::store {

// Windows-1252 letter case folding (A-Z and the accented capitals).
char foldCase(char c);
bool equalIgnoringCase(std::string_view a, std::string_view b);
bool lessIgnoringCase(std::string_view a, std::string_view b);

// Splits text into lines without their line ends. A final line end does not
// start another line.
std::vector<std::string> splitLines(std::string_view text);

// Reads a whole file through the store's file system; throws FileError.
std::string readWholeFile(const std::filesystem::path& path);

// Creates or truncates the file and writes each line followed by CR LF.
void writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace vantor::store
