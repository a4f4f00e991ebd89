#pragma once
// The one conversion between the data files' Windows-1252 bytes and Unicode,
// used by the windows, the tools and the notes reader alike.
//
// Every byte has a character: 0x80-0x9F as Windows-1252 maps them, the five
// bytes it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) as the C1 controls
// of the same value, as Windows' own conversion reads them, and the rest as
// Latin-1. So any bytes read come back unchanged when written.

#include <optional>
#include <string>
#include <string_view>

namespace vantor::store {

char16_t windows1252ToUnicode(unsigned char byte);

// The byte of a character, or nothing when Windows-1252 has no form for it.
std::optional<unsigned char> unicodeToWindows1252(char32_t character);

std::string windows1252ToUtf8(std::string_view bytes);

// Nothing when the text is not valid UTF-8 or holds a character without a
// Windows-1252 form (it could not be stored).
std::optional<std::string> utf8ToWindows1252(std::string_view utf8);

}  // namespace vantor::store
