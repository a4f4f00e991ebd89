/*
 * Finds every non-overlapping match of a search text, either exactly or against a case-folded copy
 * made once per text, then answers which hit comes next and how the count reads. findAll returns
 * positions in ascending order, which firstHitFrom's binary search needs.
 */
#include "viewer/SearchHits.h"

#include <algorithm>

namespace vantor::viewer {

SearchText::SearchText(QString original) : text(std::move(original)), folded(text.toCaseFolded()) {}

std::vector<int> findAll(const SearchText& haystack, const QString& needle, bool matchCase,
                         bool wholeWord) {
    std::vector<int> hits;
    if (needle.isEmpty())
        return hits;
    const QString& text = haystack.text;
    // Case-blind searches look in the folded text, but the word-edge checks still read the
    // original text at the same positions.
    const QString& searched = matchCase ? text : haystack.folded;
    const QString wanted = matchCase ? needle : needle.toCaseFolded();
    const qsizetype length = needle.size();
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = searched.indexOf(wanted, from);
        if (at < 0)
            break;
        if (wholeWord) {
            const bool before = at > 0 && text[at - 1].isLetterOrNumber();
            const bool after = at + length < text.size() && text[at + length].isLetterOrNumber();
            if (before || after) {
                // A rejected hit moves on by one character, so "cat" in "concat cat" skips 3 and
                // still finds 7.
                from = at + 1;
                continue;
            }
        }
        hits.push_back(static_cast<int>(at));
        // "aa" in "aaaa" gives 0 and 2.
        from = at + length;
    }
    return hits;
}

int firstHitFrom(const std::vector<int>& hits, int from) {
    const auto found = std::lower_bound(hits.begin(), hits.end(), from);
    return found == hits.end() ? -1 : *found;
}

QString hitCountText(std::size_t count, const QString& needle) {
    if (count == 0)
        return QStringLiteral("No matches for \"%1\"").arg(needle);
    if (count == 1)
        return QStringLiteral("1 match for \"%1\"").arg(needle);
    return QStringLiteral("%1 matches for \"%2\"").arg(count).arg(needle);
}

}  // namespace vantor::viewer
