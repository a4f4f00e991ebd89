/*
 * Loads a nuspell dictionary and three user lists from one folder and answers spelling questions
 * against them. marks() splits a paragraph at blanks, skips address-like tokens, and checks each
 * word through isKnown(). isKnown() asks a cached dictionary lookup first, then the ignored and
 * user word sets. The add and learn methods first append a line to their list file by rewriting
 * the whole file under a FolderLock, then update the in-memory copy. sharedSpellChecker() builds
 * one checker on first call and keeps it, or keeps null, for the rest of the run.
 */
#include "richtext/SpellingChecker.h"

#include <QFile>
#include <QtDebug>
#include <nuspell/dictionary.hxx>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "richtext/Ansi.h"
#include "store/Backup.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/TemporaryFile.h"
#include "store/Text.h"

namespace vantor::richtext {

namespace fs = std::filesystem;

namespace {

// The typographic right quote counts as an apostrophe alongside the ASCII one, so "don’t" stays
// one word.
constexpr QChar kRightQuote(0x2019);
// Learned replacements come first, so when there are more than ten in all, the dictionary's
// suggestions are the ones cut.
constexpr int kMaxSuggestions = 10;
// Words repeat a lot in notes; the cache keeps re-marking a large note cheap.
constexpr qsizetype kCacheLimit = 200000;

bool isApostrophe(QChar c) {
    return c == QChar('\'') || c == kRightQuote;
}

// One line per entry; a trailing CR and blank lines are dropped.
QStringList readLines(const fs::path& path) {
    // A missing list reads as empty, but a list that exists and cannot be opened throws.
    QFile file(QString::fromStdString(path.string()));
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError("read", path, file.errorString().toStdString());
    }
    const QByteArray bytes = file.readAll();
    // The user lists are Windows-1252, so the bytes go through fromAnsi rather than being read as
    // UTF-8.
    const QString text =
        fromAnsi(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QStringList lines;
    for (QString line : text.split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    return lines;
}

// Only the first tab splits the line, and both sides must be non-empty: "teh\tthe" gives ("teh",
// "the"), while "\tthe" and "teh\t" give nothing and the line is skipped.
std::optional<std::pair<QString, QString>> splitPair(const QString& line) {
    const qsizetype tab = line.indexOf('\t');
    if (tab <= 0 || tab + 1 >= line.size()) {
        return std::nullopt;
    }
    return std::pair{line.left(tab), line.mid(tab + 1)};
}

// Non-letters are passed over, but at least one letter is required: "NHS2" is true and "123" is
// false.
bool isAllCapitals(const QString& word) {
    bool hasLetter = false;
    for (QChar c : word) {
        if (c.isLetter()) {
            if (!c.isUpper()) {
                return false;
            }
            hasLetter = true;
        }
    }
    return hasLetter;
}

// "Paris" and "P" are true, "McDonald" is false, because any capital after the first letter fails.
bool isCapitalised(const QString& word) {
    if (word.isEmpty() || !word[0].isUpper()) {
        return false;
    }
    for (qsizetype i = 1; i < word.size(); ++i) {
        if (word[i].isUpper()) {
            return false;
        }
    }
    return true;
}

// The replacement in the form of the typed word: "Teh" -> "The", "TEH" -> "THE".
QString inFormOf(const QString& typed, const QString& replacement) {
    // The size check keeps a one-letter typed word such as "I" in the capitalised branch, so "I"
    // with replacement "it" gives "It", not "IT".
    if (typed.size() > 1 && isAllCapitals(typed)) {
        return replacement.toUpper();
    }
    if (!typed.isEmpty() && typed[0].isUpper() && !replacement.isEmpty()) {
        return replacement[0].toUpper() + replacement.mid(1);
    }
    return replacement;
}

}  // namespace

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c.isMark() || isApostrophe(c);
}

bool looksLikeInternetAddress(QStringView token) {
    if (token.contains(u"://") || token.startsWith(u"www.", Qt::CaseInsensitive) ||
        token.startsWith(u"mailto:", Qt::CaseInsensitive) ||
        token.startsWith(u"file:", Qt::CaseInsensitive)) {
        return true;
    }
    const qsizetype at = token.indexOf(u'@');
    return at > 0 && token.indexOf(u'.', at) > at + 1;
}

// Makes the folder and any missing parents, each the user's alone (0700).
void makePrivateFolders(const fs::path& folder) {
    // symlink_status stops the walk at any existing entry, a link included, without following it.
    // An error reads as "missing". The parents are then made outermost first, and EEXIST is
    // tolerated when another process made one in between.
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty() && p != p.parent_path(); p = p.parent_path()) {
        std::error_code error;
        if (fs::exists(fs::symlink_status(p, error)))
            break;
        missing.push_back(p);
    }
    for (auto p = missing.rbegin(); p != missing.rend(); ++p) {
        if (::mkdir(p->c_str(), 0700) != 0 && errno != EEXIST)
            throw FileError::fromErrno("create folder", *p, errno);
    }
}

bool installMainDictionary(const fs::path& addictFolder, const fs::path& systemFolder) {
    const fs::path affix = addictFolder / AddictFiles::affix;
    const fs::path words = addictFolder / AddictFiles::words;
    // A folder that already holds both files counts as installed even when the system pair is
    // absent.
    if (fs::exists(affix) && fs::exists(words)) {
        return true;
    }
    const fs::path systemAffix = systemFolder / "en_US.aff";
    const fs::path systemWords = systemFolder / "en_US.dic";
    if (!fs::exists(systemAffix) || !fs::exists(systemWords)) {
        return false;
    }
    makePrivateFolders(addictFolder);
    const store::FolderLock lock(addictFolder);
    for (const auto& [from, to] : {std::pair{systemAffix, affix}, std::pair{systemWords, words}}) {
        store::copyFile(from, to);
    }
    return true;
}

SpellChecker::SpellChecker(fs::path addictFolder)
    : folder_(std::move(addictFolder)), dictionary_(std::make_unique<nuspell::Dictionary>()) {
    const fs::path affix = platform::fileInFolder(folder_, AddictFiles::affix);
    const fs::path words = platform::fileInFolder(folder_, AddictFiles::words);
    if (!fs::exists(affix) || !fs::exists(words)) {
        // When both files are missing, the error names the affix file.
        throw FileError("open", fs::exists(affix) ? words : affix, "No such file or directory");
    }
    try {
        // nuspell finds the .dic next to the .aff.
        dictionary_->load_aff_dic(affix);
    } catch (const std::exception& error) {
        throw FileError("load dictionary", affix, error.what());
    }
    // The lower-cased copy lets isKnown accept capitalised and all-capitals forms of an added
    // word.
    for (const QString& word : readLines(platform::fileInFolder(folder_, AddictFiles::userWords))) {
        userWords_.insert(word);
        userWordsLower_.insert(word.toLower());
    }
    for (const QString& line :
         readLines(platform::fileInFolder(folder_, AddictFiles::autoCorrect))) {
        // insert overwrites an earlier pair for the same wrong word, so the file's last line wins.
        if (auto pair = splitPair(line)) {
            autoCorrections_.insert(pair->first, pair->second);
        }
    }
    for (const QString& line : readLines(platform::fileInFolder(folder_, AddictFiles::learned))) {
        if (auto pair = splitPair(line)) {
            // Each line moves its replacement to the front and removes any earlier copy, so later
            // lines rank first and no suggestion appears twice.
            QStringList& list = learned_[pair->first];
            list.removeAll(pair->second);
            list.prepend(pair->second);
        }
    }
}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::dictionaryKnows(const QString& word) const {
    const auto cached = dictionaryCache_.constFind(word);
    if (cached != dictionaryCache_.cend()) {
        return *cached;
    }
    const bool known = dictionary_->spell(word.toStdString());
    // The cache is emptied whole when it reaches its limit, which bounds its memory at the cost of
    // refilling it.
    if (dictionaryCache_.size() >= kCacheLimit) {
        dictionaryCache_.clear();
    }
    dictionaryCache_.insert(word, known);
    return known;
}

// An ignored or added word is still looked up in the dictionary first, and that answer is cached.
bool SpellChecker::isKnown(const QString& word) const {
    // The dictionary answers for most words, from its cache.
    if (dictionaryKnows(word) || ignored_.contains(word) || userWords_.contains(word)) {
        return true;
    }
    // An added "vantorwick" also covers "Vantorwick" and "VANTORWICK".
    return (isCapitalised(word) || isAllCapitals(word)) && userWordsLower_.contains(word.toLower());
}

// Words are runs of word characters inside a blank-free token. previousWord survives blanks but is
// cleared by punctuation or an address, so "the the" is a repeat while "the, the" is not.
std::vector<SpellingMark> SpellChecker::marks(QStringView paragraph) const {
    std::vector<SpellingMark> found;
    QString previousWord;  // the last word, while only blanks follow it
    const qsizetype size = paragraph.size();
    qsizetype i = 0;
    while (i < size) {
        if (paragraph[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype tokenEnd = i;
        while (tokenEnd < size && !paragraph[tokenEnd].isSpace()) {
            ++tokenEnd;
        }
        if (options.skipInternetAddresses &&
            looksLikeInternetAddress(paragraph.sliced(i, tokenEnd - i))) {
            previousWord.clear();
            i = tokenEnd;
            continue;
        }
        while (i < tokenEnd) {
            // A leading apostrophe is never part of a word: "'tis" is checked as "tis".
            if (!isWordCharacter(paragraph[i]) || isApostrophe(paragraph[i])) {
                previousWord.clear();  // punctuation parts words: "that, that" is fine
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < tokenEnd && isWordCharacter(paragraph[end])) {
                ++end;
            }
            qsizetype wordEnd = end;
            // paragraph[i] is not an apostrophe, so this loop stops at i at the latest and the
            // word is never empty.
            while (isApostrophe(paragraph[wordEnd - 1])) {
                --wordEnd;  // "students'" is "students"
            }
            const QString word = paragraph.sliced(i, wordEnd - i).toString();
            const int start = static_cast<int>(i);
            i = end;
            bool hasDigit = false;
            for (QChar c : word) {
                hasDigit = hasDigit || c.isDigit();
            }
            // The repeat test comes before the digit and abbreviation skips and is
            // case-insensitive, so "The the" and "NHS NHS" are both marked as repeats.
            const bool repeated = options.reportRepeatedWords && !previousWord.isEmpty() &&
                                  word.compare(previousWord, Qt::CaseInsensitive) == 0;
            previousWord = word;
            if (repeated) {
                found.push_back(
                    {start, static_cast<int>(word.size()), SpellingMark::Kind::Repeated});
                continue;
            }
            // "A" is still checked because the abbreviation skip needs two or more characters.
            if (hasDigit || (options.skipAbbreviations && word.size() > 1 && isAllCapitals(word))) {
                continue;
            }
            if (!isKnown(word)) {
                found.push_back(
                    {start, static_cast<int>(word.size()), SpellingMark::Kind::Misspelt});
            }
        }
    }
    return found;
}

QStringList SpellChecker::suggestions(const QString& word) const {
    // Learned replacements go first, then dictionary suggestions that are not already in the list.
    QStringList result = learned_.value(word);
    std::vector<std::string> fromDictionary;
    dictionary_->suggest(word.toStdString(), fromDictionary);
    for (const std::string& suggestion : fromDictionary) {
        const QString text = QString::fromStdString(suggestion);
        if (!result.contains(text)) {
            result << text;
        }
    }
    if (result.size() > kMaxSuggestions) {
        result.resize(kMaxSuggestions);
    }
    return result;
}

std::optional<QString> SpellChecker::autoCorrection(const QString& word) const {
    if (word.isEmpty()) {
        return std::nullopt;
    }
    // The exact entry is tried first, then the lower-case entry reshaped to the typed form: with
    // "teh" mapped to "the", "Teh" gives "The" and "TEH" gives "THE".
    const auto exact = autoCorrections_.constFind(word);
    if (exact != autoCorrections_.cend()) {
        return *exact;
    }
    if (isCapitalised(word) || isAllCapitals(word)) {
        const auto lower = autoCorrections_.constFind(word.toLower());
        if (lower != autoCorrections_.cend()) {
            return inFormOf(word, *lower);
        }
    }
    // "THis" becomes "This". The word[2].isLower() test rejects "AB1", whose tail equals its lower
    // case but holds no lower-case letter. The isKnown() check leaves words the dictionary accepts
    // untouched.
    if (options.correctTwoInitialCapitals && word.size() > 2 && word[0].isUpper() &&
        word[1].isUpper() && word.mid(2) == word.mid(2).toLower() && word[2].isLower() &&
        !isKnown(word)) {
        return word.left(1) + word.mid(1).toLower();
    }
    return std::nullopt;
}

bool SpellChecker::canStore(const QString& text) {
    // One entry per line, pairs split by a tab: neither may be part of a word.
    return toAnsi(text).has_value() && !text.contains('\t') && !text.contains('\n') &&
           !text.contains('\r');
}

void SpellChecker::append(const char* fileName, const QString& line) {
    // Callers have checked canStore(), so the line has a Windows-1252 form.
    const std::string bytes = toAnsi(line + "\r\n").value_or(std::string());
    makePrivateFolders(folder_);
    // The list grows by a whole new copy: a failure leaves the old one whole.
    const store::FolderLock lock(folder_);
    const fs::path path = platform::fileInFolder(folder_, fileName);
    // Only the list itself is carried over: whatever a link in its place
    // points at is no list of ours.
    std::string content;
    std::error_code error;
    // Only a regular file at the path keeps its content. A link or a failed status means the list
    // is rebuilt from the new line alone.
    if (fs::symlink_status(path, error).type() == fs::file_type::regular)
        content = store::readWholeFile(path);
    // A last line without a line break gets CR LF, so the new entry starts on a line of its own.
    if (!content.empty() && content.back() != '\n')
        content += "\r\n";
    store::replaceWholeFile(path, content + bytes);
}

void SpellChecker::addWord(const QString& word) {
    // The check is case-sensitive: adding the same word twice writes and signals once, but "Word"
    // after "word" is added again.
    if (userWords_.contains(word)) {
        return;
    }
    append(AddictFiles::userWords, word);
    userWords_.insert(word);
    userWordsLower_.insert(word.toLower());
    emit wordAccepted(word);
}

void SpellChecker::addAutoCorrection(const QString& wrong, const QString& right) {
    // There is no duplicate check: each call appends a line, while the in-memory map keeps only
    // the latest pair.
    append(AddictFiles::autoCorrect, wrong + '\t' + right);
    autoCorrections_.insert(wrong, right);
}

// The in-memory ranking is updated the same way the constructor reads the file, so it matches what
// the next run will load.
void SpellChecker::learnReplacement(const QString& wrong, const QString& right) {
    append(AddictFiles::learned, wrong + '\t' + right);
    QStringList& list = learned_[wrong];
    list.removeAll(right);
    list.prepend(right);
}

// Nothing is written, so the word is ignored only until the program ends. The signal lets open
// windows drop their marks of it.
void SpellChecker::ignoreAll(const QString& word) {
    ignored_.insert(word);
    emit wordAccepted(word);
}

SpellChecker* sharedSpellChecker() {
    // The static is initialised once, so a failure is logged a single time and every later call
    // gets null without retrying.
    static std::unique_ptr<SpellChecker> shared = []() -> std::unique_ptr<SpellChecker> {
        const fs::path addict = platform::fileInFolder(platform::productFolder(), "addict");
        try {
            // A false return from the install is not checked here: the constructor then throws
            // FileError for the missing pair, and the catch turns that into null.
            installMainDictionary(addict);
            return std::make_unique<SpellChecker>(addict);
        } catch (const std::exception& error) {
            qWarning().noquote() << "Spelling is off:" << error.what();
            return nullptr;
        }
    }();
    return shared.get();
}

}  // namespace vantor::richtext
