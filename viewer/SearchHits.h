#pragma once
// Every occurrence of a search text in the viewer's text, found in one pass
// over the text's characters so that counting and marking all of them in a
// large note answers at once.

#include <QString>
#include <vector>

namespace vantor::viewer {

// The text searched, with a case-folded copy made once so that searches
// ignoring case compare plainly (folding keeps every character's position).
struct SearchText {
    explicit SearchText(QString original);
    QString text;
    QString folded;
};

// Positions of the matches of `needle` in `text`, in order, not overlapping.
// A whole-word match has no letter or digit right before or after it, as the
// find dialog's "whole word" means.
std::vector<int> findAll(const SearchText& text, const QString& needle, bool matchCase,
                         bool wholeWord);

// The first of `hits` (sorted) at or after `from`, or -1.
int firstHitFrom(const std::vector<int>& hits, int from);

// The count as the status line shows it.
QString hitCountText(std::size_t count, const QString& needle);

}  // namespace vantor::viewer
