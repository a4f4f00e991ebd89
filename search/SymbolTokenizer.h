#pragma once
// The index's tokenizer: SQLite's unicode61 (words and numbers, letter case
// and accents ignored), except that symbols are kept as words of their own
// instead of being dropped as separators. "€5" is then the words "€" and "5",
// so a search for "€5" finds "€5" and "€ 5" but not a bare 5, and a search
// for "5" still finds "€5". Symbols are the Unicode symbol classes (currency,
// mathematical, modifier, other: € £ $ + = < > © ...) and % # & @ §.

#include <string_view>

struct sqlite3;

namespace vantor::search {

inline constexpr std::string_view kSymbolTokenizer = "vantor_symbols";

// Makes the tokenizer known to the connection (needed before every use of a
// table made with it). Returns false when SQLite's FTS5 is missing.
bool registerSymbolTokenizer(sqlite3* db);

// Whether the code point is kept as a word of its own.
bool isKeptSymbol(char32_t c);

}  // namespace vantor::search
