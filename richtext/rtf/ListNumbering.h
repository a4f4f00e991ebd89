#pragma once
// Numbers list paragraphs as they come, in document order, the way Word and
// LibreOffice count them: each (list, level) keeps a count; an item of one
// level starts the counts of every deeper level again; two overrides of one
// list continue one count unless an override restarts a level; old-style
// \pn paragraphs count by \pnlvlN and start again after a paragraph that is
// not in the list.

#include <array>
#include <map>
#include <set>

#include "richtext/rtf/RtfModel.h"

namespace vantor::richtext::rtf {

class ListNumbering {
public:
    // The number of the next paragraph; None for a paragraph outside any
    // list and for a continuation paragraph (\pnlvlcont).
    ListNumber next(const Model& model, const ParaState& para);

private:
    static constexpr int kLevels = 9;
    struct Counts {
        std::array<int, kLevels> value{};
        std::array<bool, kLevels> running{};
        std::array<int, kLevels> start{};  // the value the running list began at
        std::array<ListKind, kLevels> kind{};
        int group = 0;
    };

    ListNumber tableItem(const Model& model, const ListLevels& list, const ParaState& para);
    ListNumber pnItem(const Model& model, const ParaState& para);
    // Counts the item at `level`: the next value, or the start when the
    // level is not running. Deeper levels stop.
    static bool count(Counts& counts, int level, int start);

    std::map<long long, Counts> tableCounts_;  // by \listid (or \ls without one)
    std::set<int> overridesSeen_;
    Counts pnCounts_;
    bool lastInTable_ = false;
};

}  // namespace vantor::richtext::rtf
