// The keyword search on a generated case of 10,000 records, each with a
// 10 KB note, measured beside its baselines in the same run:
//   build:   the index made from nothing / converting every note to text
//   query:   one search after that (target <= 50 ms), beside `grep -ril`
//            over the same RTF files
//   refresh: bringing the index up to date after one note changed, less that
//            note's conversion (target <= 100 ms)

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "richtext/Rtf.h"
#include "search/CaseIndex.h"
#include "search/DocumentText.h"
#include "store/CaseRegister.h"

using namespace vantor;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Builds a case folder of 10,000 records once, each with an RTF note, then in one pass times
// converting every note to text, building the keyword index from nothing, a single query beside
// `grep -ril`, and a refresh after one note changes. Each figure is reported as a counter. The
// steps must run in this order: the query and the refresh both use the index the build step made,
// and the refresh sees exactly one note rewritten after that build.
constexpr int kRecords = 10000;
constexpr std::size_t kNoteSize = 10 * 1024;

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string note(int n) {
    static const char* words[] = {"hearing", "statement", "landlord", "deposit",  "witness",
                                  "letter",  "tribunal",  "appeal",   "evidence", "client",
                                  "repair",  "schedule",  "invoice",  "caf\\'e9", "urgent"};
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Calibri;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}\\f0\\fs22 ";
    // The seed comes from the record number alone, so each note has the same words on every run.
    // Multiplying by a large odd constant spreads neighbouring numbers apart before the linear
    // congruential steps.
    unsigned seed = static_cast<unsigned>(n) * 2654435761u;
    while (rtf.size() < kNoteSize) {
        seed = seed * 1103515245u + 12345u;
        rtf += words[(seed >> 16) % 15];
        // About one word in nine ends a paragraph, and about one in seven of the rest is followed
        // by a bold word. The loop stops once the text reaches 10 KB, so a note can run a few
        // bytes over.
        rtf += (seed >> 8) % 9 == 0 ? "\\par\r\n" : (seed >> 8) % 7 == 0 ? " \\b bold\\b0 " : " ";
    }
    // The closing "entry<n>" word differs for each record, which is what lets the query for
    // entry4242 expect exactly one hit.
    return rtf + " entry" + std::to_string(n) + "\\par}";
}

const fs::path& caseFolder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / "vantor-search-bench";
        // The folder is kept between runs and reused only when the "done" marker exists. The
        // marker is written last, so a generation that stopped partway is wiped and made again.
        if (!fs::exists(f / "done")) {
            fs::remove_all(f);
            fs::create_directories(f / "Case");
            store::CaseRegister reg(f);
            reg.createEmpty();
            for (int n = 0; n < kRecords; ++n) {
                store::CaseRecord r;
                r.client_name = "Client " + std::to_string(n % 50);
                r.client_ref = "REF";
                r.status = "OPEN";
                r.title = "Record number " + std::to_string(n);
                r.file_name = "doc" + std::to_string(n) + ".doc";
                r.file_path = (f / "Case").string() + "/";
                r.file_type = "Document";
                r.case_notes = "Yes";
                reg.append(r);
                // Each note is written under the record's file name plus ".txt", in the folder the
                // record's path names.
                std::ofstream(f / "Case" / (r.file_name + ".txt"), std::ios::binary) << note(n);
            }
            std::ofstream(f / "done") << "";
        }
        return f;
    }();
    return folder;
}

void BM_Search(benchmark::State& state) {
    const fs::path& folder = caseFolder();
    for (auto _ : state) {
        // Baseline: every note converted to text.
        auto start = Clock::now();
        std::size_t characters = 0;
        for (int n = 0; n < kRecords; ++n)
            characters +=
                search::documentText(folder / "Case" / ("doc" + std::to_string(n) + ".doc.txt"))
                    .size();
        const double convert = seconds(start);
        benchmark::DoNotOptimize(characters);

        // Deleting the stored index makes the timed build start empty instead of loading the index
        // from an earlier run.
        fs::remove(folder / search::CaseIndex::kIndexFileName);
        start = Clock::now();
        search::CaseIndex index(folder, search::documentText);
        index.refresh();
        const double build = seconds(start);

        index.find("tribunal appeal");  // the first query warms the caches
        start = Clock::now();
        const auto hits = index.find("entry4242");
        const double query = seconds(start);
        if (hits.size() != 1)
            state.SkipWithError("the query found the wrong records");

        start = Clock::now();
        const std::string grep =
            "grep -ril entry4242 '" + (folder / "Case").string() + "' > /dev/null";
        if (std::system(grep.c_str()) != 0)
            state.SkipWithError("grep failed");
        const double grepTime = seconds(start);

        const fs::path changed = folder / "Case/doc17.doc.txt";
        // Rewriting doc17's note with an extra trailing space changes it, so the refresh should
        // reread that file alone; the filesRead check below confirms this.
        std::ofstream(changed, std::ios::binary | std::ios::trunc) << note(17) << " ";
        start = Clock::now();
        search::documentText(changed);
        // This conversion time is subtracted from the refresh time in refresh_less_note_ms,
        // leaving the index's own cost.
        const double oneNote = seconds(start);
        start = Clock::now();
        const auto stats = index.refresh();
        const double refresh = seconds(start);
        if (stats.filesRead != 1)
            state.SkipWithError("the refresh read more than the changed note");

        state.counters["convert_s"] = convert;
        state.counters["build_s"] = build;
        // A build_ratio of 1.5, for example, means that building the index took half again as long
        // as the bare conversion of every note.
        state.counters["build_ratio"] = build / convert;
        state.counters["query_ms"] = query * 1000;
        state.counters["grep_ms"] = grepTime * 1000;
        state.counters["query_vs_grep"] = query / grepTime;
        state.counters["refresh_ms"] = refresh * 1000;
        state.counters["refresh_less_note_ms"] = (refresh - oneNote) * 1000;
    }
}
// A single iteration runs the whole sequence once, and the results are read from the counters, not
// from the iteration time.
BENCHMARK(BM_Search)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
