#pragma once
// The data files hold single-byte Windows-1252 text; windows work in QString.
// These are the only conversions between the two.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::richtext {

QString fromAnsi(std::string_view bytes);

// The Windows-1252 bytes of the text, or nothing when a character has no
// Windows-1252 form (the caller tells the user; nothing is stored mangled).
std::optional<std::string> toAnsi(const QString& text);

// The first character of the text that Windows-1252 cannot hold, if any.
std::optional<QChar> firstUnstorableCharacter(const QString& text);

}  // namespace vantor::richtext
