#pragma once
// The text of a notes file or document for the keyword search (UTF-8):
// notes files, RTF and plain text through the notes reader, PDF through
// poppler. Empty when the file cannot be read or holds no text.

#include <filesystem>
#include <string>

namespace vantor::search {

std::string documentText(const std::filesystem::path& file);

}  // namespace vantor::search
