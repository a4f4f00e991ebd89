/*
 * Turns each paragraph's list state into the number shown for it, keeping counts between calls so
 * numbering follows document order. next() picks the list-table path (tableItem), the old-style
 * \pn path (pnItem) or no number. Both paths share count(), which advances one level and stops
 * every deeper one. List-table counts live per list key in tableCounts_; a single pnCounts_ serves
 * \pn paragraphs and is cleared when a paragraph leaves the list or crosses into or out of a
 * table. Paragraphs must be fed in order, since each result depends on the ones before.
 */
#include "richtext/rtf/ListNumbering.h"

#include <algorithm>
#include <utility>

namespace vantor::richtext::rtf {

namespace {

// Added to the override number when a list has no id, so such keys sit apart from list-id keys:
// override 3 without an id counts under 2^40 + 3.
constexpr long long kOverrideWithoutListId = 1LL << 40;

// Levels past those the list declares read as a default level, so a paragraph at an undeclared
// level still gets a number.
const ListLevel& levelOf(const ListLevels& list, int level) {
    static const ListLevel kPlain;
    return static_cast<std::size_t>(level) < list.levels.size() ? list.levels[level] : kPlain;
}

QString bulletGlyph(BulletShape shape) {
    switch (shape) {
        case BulletShape::Circle:
            return QStringLiteral("\u25E6");
        case BulletShape::Square:
            return QStringLiteral("\u25AA");
        case BulletShape::Disc:
            break;
    }
    return QStringLiteral("\u2022");
}

}  // namespace

QString formatListNumber(int value, ListKind kind) {
    switch (kind) {
        case ListKind::LowerAlpha:
        case ListKind::UpperAlpha: {
            QString letters;
            // Letters count with no zero digit: 26 gives "z", 27 gives "aa", 28 gives "ab" (k=28
            // puts 'b', then k=1 puts 'a'). A value of 0 or below gives an empty string.
            for (int k = value; k > 0; k = (k - 1) / 26)
                letters.prepend(QChar(u'a' + (k - 1) % 26));
            return kind == ListKind::UpperAlpha ? letters.toUpper() : letters;
        }
        case ListKind::LowerRoman:
        case ListKind::UpperRoman: {
            static const std::pair<int, const char*> kRoman[] = {
                {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                {5, "v"},    {4, "iv"},   {1, "i"}};
            QString roman;
            // Values outside 0..3999 are clamped and 0 gives an empty string; 1994 yields
            // "mcmxciv".
            int rest = std::clamp(value, 0, 3999);
            for (const auto& [step, digits] : kRoman) {
                for (; rest >= step; rest -= step)
                    roman += QLatin1StringView(digits);
            }
            return kind == ListKind::UpperRoman ? roman.toUpper() : roman;
        }
        case ListKind::Bullet:
        case ListKind::None:
            return {};
        default:
            return QString::number(value);
    }
}

BulletShape bulletShape(QStringView glyph, const Font* font) {
    const QStringView trimmed = glyph.trimmed();
    if (trimmed.isEmpty())
        return BulletShape::Disc;
    const char16_t c = trimmed.at(0).unicode();
    const bool wingdings =
        font != nullptr && font->name.contains(QStringLiteral("Wingdings"), Qt::CaseInsensitive);
    // Private-use characters are a symbol font's glyphs by their byte.
    const char16_t symbol = c >= 0xF020 && c <= 0xF0FF ? c - 0xF000 : c;
    // Order matters: a Wingdings 'o' is tested as a square before the general 'o' test below could
    // make it a circle.
    if (c == 0x25AA || c == 0x25A0 || c == 0x25A1 || c == 0x25FE || c == 0x25FD)
        return BulletShape::Square;
    if (wingdings && (symbol == 0xA7 || symbol == u'n' || symbol == u'o' || symbol == u'q'))
        return BulletShape::Square;
    if (c == 0x25E6 || c == 0x25CB || symbol == u'o')
        return BulletShape::Circle;
    return BulletShape::Disc;
}

QString ListNumber::text() const {
    if (kind == ListKind::None)
        return {};
    if (kind == ListKind::Bullet)
        return bulletGlyph(bullet);
    return prefix + (showsOwn ? formatListNumber(value, kind) : QString()) + suffix;
}

bool ListNumbering::count(Counts& counts, int level, int start) {
    // With start 1, items at levels 0,1,1,0,1 number 1, 1, 2, 2, 1: the second level-0 item stops
    // level 1, so the next level-1 item is fresh again.
    const bool fresh = !counts.running[level];
    counts.value[level] = fresh ? start : counts.value[level] + 1;
    counts.running[level] = true;
    for (int deeper = level + 1; deeper < kLevels; ++deeper)
        counts.running[deeper] = false;
    return fresh;
}

ListNumber ListNumbering::next(const Model& model, const ParaState& para) {
    // A move into or out of a table ends any running \pn list.
    if (para.inTable != lastInTable_) {
        pnCounts_ = Counts();
        lastInTable_ = para.inTable;
    }
    if (const ListLevels* list = model.listOverride(para))
        return tableItem(model, *list, para);
    // A continuation paragraph gets no number but leaves pnCounts_ as they were, so the list goes
    // on after it.
    if (para.pnContinues)
        return {};
    if (para.pnKind != ListKind::None)
        return pnItem(model, para);
    // Any other paragraph ends the \pn list; the next \pn item starts from its \pnstart.
    pnCounts_ = Counts();
    return {};
}

ListNumber ListNumbering::tableItem(const Model& model, const ListLevels& list,
                                    const ParaState& para) {
    const int level = std::clamp(para.listLevel, 0, kLevels - 1);
    const long long key =
        list.listId != 0 ? list.listId : kOverrideWithoutListId + list.overrideNumber;
    Counts& counts = tableCounts_[key];
    // Only the first paragraph of each override number decides a restart: a first use of this
    // count (group 0) or a level flagged to restart. group becomes overrideNumber + 1, so it is
    // never 0 once set.
    if (overridesSeen_.insert(list.overrideNumber).second) {
        bool restarts = counts.group == 0;
        for (std::size_t k = 0; k < list.levels.size() && k < kLevels; ++k) {
            if (list.levels[k].restart) {
                counts.running[k] = false;
                restarts = true;
            }
        }
        if (restarts)
            counts.group = list.overrideNumber + 1;
    }
    const ListLevel& own = levelOf(list, level);
    ListNumber number;
    number.kind = own.kind;
    number.level = level;
    number.group = counts.group;
    number.fresh = count(counts, level, own.start);
    number.value = counts.value[level];
    if (number.fresh)
        counts.start[level] = number.value;
    number.start = counts.start[level];
    number.levelText = own.text;
    if (own.kind == ListKind::Bullet) {
        number.bullet = bulletShape(own.text, model.font(own.font));
        return number;
    }
    // With no level text, the default is this level's placeholder followed by ".". Characters
    // below kLevels are placeholders for a level's number.
    const QString text =
        own.text.isEmpty() ? QChar(char16_t(level)) + QStringLiteral(".") : own.text;
    bool beforeOwn = true;
    for (const QChar c : text) {
        const int at = c.unicode();
        QString& side = beforeOwn ? number.prefix : number.suffix;
        // The first placeholder of this level splits prefix from suffix; other levels'
        // placeholders show their running value, or their start when not running. Level 1 text
        // "\0.\1." with level 0 at 2 gives prefix "2." and suffix ".".
        if (at >= kLevels) {
            side += c;
        } else if (at == level && beforeOwn) {
            beforeOwn = false;
        } else {
            const ListLevel& other = levelOf(list, at);
            side +=
                formatListNumber(counts.running[at] ? counts.value[at] : other.start, other.kind);
        }
    }
    number.showsOwn = !beforeOwn;
    return number;
}

ListNumber ListNumbering::pnItem(const Model& model, const ParaState& para) {
    // \pnlvl 1..9 maps to 0..8; 0 or below counts as level 0, above 9 as level 8.
    const int level = para.pnLevel > 0 ? std::min(para.pnLevel, kLevels) - 1 : 0;
    // A different kind at this level starts its count again.
    if (pnCounts_.kind[level] != para.pnKind) {
        pnCounts_.running[level] = false;
        pnCounts_.kind[level] = para.pnKind;
    }
    ListNumber number;
    number.kind = para.pnKind;
    number.level = level;
    number.fresh = count(pnCounts_, level, para.pnStart);
    number.value = pnCounts_.value[level];
    if (number.fresh)
        pnCounts_.start[level] = number.value;
    number.start = pnCounts_.start[level];
    if (para.pnKind == ListKind::Bullet) {
        number.bullet = bulletShape(para.pnBefore, model.font(para.pnFont));
    } else {
        number.prefix = para.pnBefore;
        number.suffix = para.pnAfter;
    }
    return number;
}

}  // namespace vantor::richtext::rtf
