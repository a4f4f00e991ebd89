#pragma once
// The spelling engine: nuspell over a Hunspell dictionary, plus the user's
// own lists. Everything lives in the product folder's `addict` folder, so the
// drive carries its dictionary with it:
//
//   American.aff, American.dic  the main dictionary, a Hunspell pair (UTF-8 or
//                               whatever its SET line says; nuspell reads it)
//   Autocorrect.adu             auto-correct pairs: "<wrong><TAB><right>"
//   Vantorwick.adu              the user's added words: "<word>"
//   Vantorwick_sp.adl           learned replacements: "<wrong><TAB><right>"
//
// The three user files are Windows-1252 text, one entry per line, lines
// ending in CR LF (LF alone is read too); blank lines are skipped. The
// checker only appends to them. In the pair files a later line for the same
// wrong word wins (auto-correct) or ranks first (learned replacements). A
// word with a character that Windows-1252 lacks cannot be stored: canStore()
// says so before anyone tries.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace nuspell {
inline namespace v5 {
class Dictionary;
}
}  // namespace nuspell

namespace vantor::richtext {

struct SpellingOptions {
    bool skipInternetAddresses = true;      // "www.x.org", "http://…", "a@b.com", "file:…"
    bool skipAbbreviations = true;          // words in capitals only: "NHS", "UK"
    bool reportRepeatedWords = true;        // the second "the" of "the the"
    bool correctTwoInitialCapitals = true;  // "THis" becomes "This" when correcting live
};

// A marked stretch of a paragraph's text.
struct SpellingMark {
    enum class Kind { Misspelt, Repeated };
    int start = 0;
    int length = 0;
    Kind kind = Kind::Misspelt;
    bool operator==(const SpellingMark&) const = default;
};

// The fixed file names in the addict folder.
struct AddictFiles {
    static constexpr const char* affix = "American.aff";
    static constexpr const char* words = "American.dic";
    static constexpr const char* autoCorrect = "Autocorrect.adu";
    static constexpr const char* userWords = "Vantorwick.adu";
    static constexpr const char* learned = "Vantorwick_sp.adl";
};

// Letters, digits and the apostrophes (' and ’) that join a word's letters.
bool isWordCharacter(QChar c);
// A blank-free stretch of text that is an internet or file address.
bool looksLikeInternetAddress(QStringView token);

// Copies the system's Hunspell en_US pair into `addictFolder` as the main
// dictionary when the folder has none. Returns whether the folder has a main
// dictionary afterwards. Throws vantor::FileError when a copy fails.
bool installMainDictionary(const std::filesystem::path& addictFolder,
                           const std::filesystem::path& systemFolder = "/usr/share/hunspell");

class SpellChecker : public QObject {
    Q_OBJECT
public:
    // Loads the main dictionary and the user files of `addictFolder`. Throws
    // vantor::FileError when the dictionary is missing or cannot be read;
    // missing user files are empty lists.
    explicit SpellChecker(std::filesystem::path addictFolder);
    ~SpellChecker() override;

    SpellingOptions options;

    // The dictionary, the user's words and this session's ignored words.
    bool isKnown(const QString& word) const;
    // The marks of one paragraph's text, in order.
    std::vector<SpellingMark> marks(QStringView paragraph) const;
    // Learned replacements first (latest first), then the dictionary's.
    QStringList suggestions(const QString& word) const;
    // What live correction turns `word` into, if anything: the auto-correct
    // list (a capitalised or all-capitals word keeps its form), then the
    // two-initial-capitals rule for a word the dictionary does not know.
    std::optional<QString> autoCorrection(const QString& word) const;

    static bool canStore(const QString& text);
    // Each appends to its file; throw vantor::FileError when it cannot be written.
    void addWord(const QString& word);
    void addAutoCorrection(const QString& wrong, const QString& right);
    void learnReplacement(const QString& wrong, const QString& right);
    // Until the program ends.
    void ignoreAll(const QString& word);

    const std::filesystem::path& folder() const { return folder_; }

signals:
    // A word is now known (added or ignored): marks of it are out of date.
    void wordAccepted(const QString& word);

private:
    bool dictionaryKnows(const QString& word) const;
    void append(const char* fileName, const QString& line);

    std::filesystem::path folder_;
    std::unique_ptr<nuspell::Dictionary> dictionary_;
    QSet<QString> userWords_;
    QSet<QString> userWordsLower_;
    QSet<QString> ignored_;
    QHash<QString, QString> autoCorrections_;
    QHash<QString, QStringList> learned_;  // latest first
    mutable QHash<QString, bool> dictionaryCache_;
};

// The spell checker of this program over the product folder's addict folder,
// opened (and its dictionary installed) on first use. Null when no
// dictionary can be had: the windows then show their text unmarked.
SpellChecker* sharedSpellChecker();

}  // namespace vantor::richtext
