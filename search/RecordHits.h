#pragma once
// The hits of a search gathered by record, as the search window lists them:
// one entry per record, in the order of each record's best hit.

#include <string>
#include <vector>

#include "search/CaseIndex.h"

namespace vantor::search {

struct RecordHits {
    int recordNumber = -1;
    std::string title;
    std::vector<Hit> hits;  // best first

    // Where the record was found, each place once in the order of HitPlace,
    // as "title, notes, document (recognised text)".
    std::string places() const;
    // The hit a double-click opens: the best in the notes, which the viewer
    // can show at the words, else the best of all.
    const Hit& hitToOpen() const;
};

// `hits`, best first, gathered by record.
std::vector<RecordHits> groupByRecord(const std::vector<Hit>& hits);

}  // namespace vantor::search
