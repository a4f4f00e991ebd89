/*
 * Groups search hits by record and describes each group. groupByRecord keeps the hits' order
 * within and across records, and places() and hitToOpen() read a group's hits in that order.
 */
#include "search/RecordHits.h"

#include <unordered_map>

namespace vantor::search {

std::string RecordHits::places() const {
    std::string text;
    for (HitPlace place : {HitPlace::Title, HitPlace::Client, HitPlace::Notes, HitPlace::Reason,
                           HitPlace::Document}) {
        // A hit from a text layer or notes sets read, one from page images sets recognised; both
        // together mark the place as partly recognised.
        bool found = false, recognised = false, read = false;
        for (const Hit& hit : hits) {
            if (hit.place != place)
                continue;
            found = true;
            (hit.recognised ? recognised : read) = true;
        }
        if (!found)
            continue;
        if (!text.empty())
            text += ", ";
        text += placeName(place);
        if (recognised)
            text += read ? " (partly recognised text)" : " (recognised text)";
    }
    return text;
}

const Hit& RecordHits::hitToOpen() const {
    for (const Hit& hit : hits)
        if (hit.place == HitPlace::Notes)
            return hit;
    // Needs at least one hit; groupByRecord never makes an entry without one.
    return hits.front();
}

std::vector<RecordHits> groupByRecord(const std::vector<Hit>& hits) {
    std::vector<RecordHits> records;
    std::unordered_map<int, std::size_t> entryOf;
    for (const Hit& hit : hits) {
        // The first hit of a record makes its entry, so with hits best first the records follow
        // their best hits and take that hit's title.
        auto [it, added] = entryOf.emplace(hit.recordNumber, records.size());
        if (added)
            records.push_back({hit.recordNumber, hit.title, {}});
        records[it->second].hits.push_back(hit);
    }
    return records;
}

}  // namespace vantor::search
