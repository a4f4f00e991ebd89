/*
 * Maps Windows-1252 bytes to QString and back, one byte per UTF-16 unit, through the store's
 * tables. The backward maps stop at the first unit that has no byte.
 */
#include "richtext/Ansi.h"

#include "store/Windows1252.h"

namespace vantor::richtext {

QString fromAnsi(std::string_view bytes) {
    // The string is sized once, since every byte yields exactly one unit, then filled through a
    // raw pointer. An empty view gives an empty string.
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* dest = out.data();
    for (const char b : bytes)
        *dest++ = QChar(store::windows1252ToUnicode(static_cast<unsigned char>(b)));
    return out;
}

std::optional<std::string> toAnsi(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const auto byte = store::unicodeToWindows1252(c.unicode());
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

std::optional<QChar> firstUnstorableCharacter(const QString& text) {
    for (const QChar c : text) {
        if (!store::unicodeToWindows1252(c.unicode()))
            return c;
    }
    return std::nullopt;
}

}  // namespace vantor::richtext
