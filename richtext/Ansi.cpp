#include "richtext/Ansi.h"

#include "richtext/rtf/Codepage.h"

namespace vantor::richtext {
namespace {

const rtf::Codepage& windows1252() {
    static const rtf::Codepage page(1252);
    return page;
}

bool storable(QChar c) {
    return c.unicode() == 0 || rtf::Codepage::toWindows1252(c.unicode()) != 0;
}

}  // namespace

QString fromAnsi(std::string_view bytes) {
    QString out;
    windows1252().appendDecoded(out, bytes.data(), static_cast<qsizetype>(bytes.size()));
    return out;
}

std::optional<std::string> toAnsi(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        if (!storable(c))
            return std::nullopt;
        out += static_cast<char>(c.unicode() == 0 ? 0 : rtf::Codepage::toWindows1252(c.unicode()));
    }
    return out;
}

std::optional<QChar> firstUnstorableCharacter(const QString& text) {
    for (QChar c : text) {
        if (!storable(c))
            return c;
    }
    return std::nullopt;
}

}  // namespace vantor::richtext
