/*
 * Registers with SQLite FTS5 a tokenizer that wraps the built-in unicode61 tokenizer and adds
 * symbols as tokens of their own. Each tokenize call runs unicode61 over the text with a Walk as
 * its context. Walk passes every word on to the caller's callback, and before each word, and once
 * more after the last, it scans the bytes unicode61 skipped, decoding UTF-8 and emitting each kept
 * symbol as a one-code-point token with its byte offsets. create finds unicode61 through the
 * fts5_api pointer given as context at registration, so registerSymbolTokenizer must run on a
 * connection before any table made with this tokenizer is used.
 */
#include "search/SymbolTokenizer.h"

#include <sqlite3.h>

#include <QChar>
#include <new>

namespace vantor::search {

namespace {

// Asks SQLite for its FTS5 interface by binding a pointer of type "fts5_api_ptr" to the fts5() SQL
// function. When FTS5 is not compiled in, the prepare fails, api stays null and the caller reports
// false.
fts5_api* fts5Of(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api;
}

// One instance: the unicode61 tokenizer it passes words through.
struct SymbolTokenizer {
    // unicode61's method table as xFindTokenizer fills it in, and the instance made from it. While
    // wordsInstance is null, destroy has nothing to delete.
    fts5_tokenizer words{};
    Fts5Tokenizer* wordsInstance = nullptr;
};

using TokenCallback = int (*)(void*, int, const char*, int, int, int);

// Walks one text: the words unicode61 gives, and between them the symbols it
// skipped, in the order of the text.
struct Walk {
    void* caller;
    TokenCallback token;
    const char* text;
    int size;
    // Bytes before this offset are never scanned again for symbols, so a word's own characters
    // cannot come out a second time as symbol tokens.
    int scanned = 0;  // bytes before this were passed on

    // The UTF-8 sequence at `at`: its code point and length (1 when broken).
    char32_t decode(int at, int& length) const {
        const auto* p = reinterpret_cast<const unsigned char*>(text + at);
        const int left = size - at;
        const unsigned char lead = p[0];
        // The lead byte gives the length. For example 0xC3 has 0xC3 >> 5 == 6, so the length is 2,
        // and the mask 0x7F >> 2 keeps its low bits 0x03. A continuation byte 0xA9 then adds 0x29,
        // which gives (0x03 << 6) | 0x29 = 0xE9.
        length = lead < 0x80       ? 1
                 : lead >> 5 == 6  ? 2
                 : lead >> 4 == 14 ? 3
                 : lead >> 3 == 30 ? 4
                                   : 1;
        // A sequence cut off by the end of the text counts as one lone byte, so the decoder never
        // reads past size.
        if (length > left)
            length = 1;
        if (length == 1)
            return lead;
        char32_t c = lead & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            // A bad continuation byte also makes the lead a lone byte. The scan then goes on at
            // the next byte, so a broken sequence cannot swallow valid text after it.
            if ((p[i] & 0xC0) != 0x80) {
                length = 1;
                return lead;
            }
            c = (c << 6) | (p[i] & 0x3F);
        }
        return c;
    }

    int symbolsBefore(int end) {
        int rc = SQLITE_OK;
        // Stops at the first non-OK code the callback returns. Symbol tokens are passed with flags
        // 0, so they are never colocated with the word before them.
        for (int at = scanned; at < end && rc == SQLITE_OK;) {
            int length = 1;
            const char32_t c = decode(at, length);
            if (isKeptSymbol(c))
                rc = token(caller, 0, text + at, length, at, at + length);
            at += length;
        }
        // max keeps scanned from moving backwards if a later call ends before bytes that were
        // already passed on.
        scanned = std::max(scanned, end);
        return rc;
    }

    // The callback handed to unicode61. Each word first flushes the symbols between the previous
    // word and this one, so tokens reach the caller in text order.
    static int word(void* self, int flags, const char* token, int length, int start, int end) {
        auto* walk = static_cast<Walk*>(self);
        int rc = walk->symbolsBefore(start);
        if (rc == SQLITE_OK)
            rc = walk->token(walk->caller, flags, token, length, start, end);
        walk->scanned = std::max(walk->scanned, end);
        return rc;
    }
};

int create(void* api, const char** arguments, int count, Fts5Tokenizer** made) {
    auto* fts5 = static_cast<fts5_api*>(api);
    // nothrow new, so a failed allocation comes back to SQLite as SQLITE_NOMEM instead of an
    // exception thrown through SQLite's C frames.
    auto* tokenizer = new (std::nothrow) SymbolTokenizer;
    if (!tokenizer)
        return SQLITE_NOMEM;
    void* wordsData = nullptr;
    // The table's tokenizer arguments go to unicode61 unchanged, so its own options still apply to
    // the words.
    int rc = fts5->xFindTokenizer(fts5, "unicode61", &wordsData, &tokenizer->words);
    if (rc == SQLITE_OK)
        rc = tokenizer->words.xCreate(wordsData, arguments, count, &tokenizer->wordsInstance);
    if (rc != SQLITE_OK) {
        delete tokenizer;
        return rc;
    }
    *made = reinterpret_cast<Fts5Tokenizer*>(tokenizer);
    return SQLITE_OK;
}

void destroy(Fts5Tokenizer* instance) {
    auto* tokenizer = reinterpret_cast<SymbolTokenizer*>(instance);
    if (tokenizer->wordsInstance)
        tokenizer->words.xDelete(tokenizer->wordsInstance);
    delete tokenizer;
}

int tokenize(Fts5Tokenizer* instance, void* caller, int flags, const char* text, int size,
             TokenCallback token) {
    auto* tokenizer = reinterpret_cast<SymbolTokenizer*>(instance);
    // Aggregate initialisation leaves scanned at 0, so the first word's callback scans from the
    // start of the text.
    Walk walk{caller, token, text, size};
    int rc =
        tokenizer->words.xTokenize(tokenizer->wordsInstance, &walk, flags, text, size, &Walk::word);
    // Symbols after the last word, or in a text with no words at all, are emitted here.
    if (rc == SQLITE_OK)
        rc = walk.symbolsBefore(size);
    return rc;
}

}  // namespace

bool isKeptSymbol(char32_t c) {
    // These five are punctuation in Unicode, not symbols, so the category test below would drop
    // them. They are listed by hand.
    if (c == U'%' || c == U'#' || c == U'&' || c == U'@' || c == U'\u00A7')
        return true;
    switch (QChar::category(c)) {
        case QChar::Symbol_Math:
        case QChar::Symbol_Currency:
        case QChar::Symbol_Modifier:
        case QChar::Symbol_Other:
            return true;
        default:
            return false;
    }
}

bool registerSymbolTokenizer(sqlite3* db) {
    fts5_api* api = fts5Of(db);
    if (!api)
        return false;
    fts5_tokenizer methods{create, destroy, tokenize};
    // The api pointer is registered as the tokenizer's context, and it is what create receives as
    // its first argument.
    return api->xCreateTokenizer(api, kSymbolTokenizer.data(), api, &methods, nullptr) == SQLITE_OK;
}

}  // namespace vantor::search
