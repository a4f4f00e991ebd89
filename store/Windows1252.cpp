/*
 * Converts between Windows-1252 bytes and Unicode. Bytes 0x80 to 0x9F are looked up in a 32-entry
 * table, and every other byte is its own code point; the reverse direction searches the same
 * table. windows1252ToUtf8 encodes each byte's character as one to three UTF-8 bytes.
 * utf8ToWindows1252 decodes sequences of up to three bytes and gives nothing for malformed or
 * overlong input and for characters without a byte.
 */
#include "store/Windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vantor::store {
namespace {

// Indexed by byte minus 0x80.
constexpr std::array<char16_t, 32> kHighBlock{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Encodes a BMP character only; char16_t holds nothing larger. Example: 0xE9 gives 0xC3 0xA9, and
// 0x800 gives 0xE0 0xA0 0x80.
void appendUtf8(std::string& out, char16_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char16_t windows1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighBlock[byte - 0x80] : char16_t(byte);
}

std::optional<unsigned char> unicodeToWindows1252(char32_t character) {
    // These ranges map to the same byte; anything else is valid only as a table entry, whose index
    // gives the byte.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    const auto found = std::find(kHighBlock.begin(), kHighBlock.end(), character);
    if (found == kHighBlock.end())
        return std::nullopt;
    return static_cast<unsigned char>(0x80 + (found - kHighBlock.begin()));
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // The output needs at least one byte per input byte and at most three.
    out.reserve(bytes.size());
    for (char ch : bytes)
        appendUtf8(out, windows1252ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::optional<std::string> utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = -1;  // Windows-1252 has nothing beyond three UTF-8 bytes
        if (lead < 0x80)
            extra = 0;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2;
        // Four-byte leads and stray continuation bytes leave extra at -1. A sequence running past
        // the end also fails: "\xC3" alone has i 0, extra 1, size 1.
        if (extra < 0 || i + extra >= utf8.size())
            return std::nullopt;
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : (lead & 0x0F);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        // An overlong form would let a byte in under another spelling.
        if ((extra == 1 && c < 0x80) || (extra == 2 && c < 0x800))
            return std::nullopt;
        // The index advances before the lookup, so the next lead starts after the whole sequence.
        // Empty input gives an empty string, not nothing.
        i += 1 + extra;
        const auto byte = unicodeToWindows1252(c);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

}  // namespace vantor::store
