// The keyword search and `vantor check` on generated drives of 8,000 and
// 32,000 records whose stored paths ("R:\case\DOC000001.PDF") differ in
// letter case from the files ("Case/doc000001.pdf"). Every record has an RTF
// notes file; one in four has a one-page PDF document, the others a .doc the
// index does not read. Each subject is measured beside its baseline in the
// same run:
//   build:  the index made from nothing / extracting the same notes and
//           documents to text (target ratio <= 1.5)
//   query:  refresh + search with nothing changed / one stat of each file the
//           records name, each the best of five runs (target: query - stats
//           <= 50 ms)
//   check:  `vantor check` / one stat of each file it names, each the best
//           of five runs (target <= 2)
// and, at 4 x the records, the growth of each (target <= 5).
// Each figure is given in wall-clock time and in the process's CPU time: on
// a machine shared with other work the wall clock mostly measures waiting
// for a processor, and the CPU ratios are the ones that compare.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "search/CaseIndex.h"
#include "search/DocumentText.h"
#include "store/CaseRegister.h"
#include "tools/vantor/Vantor.h"

using namespace vantor;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double cpuNow() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall-clock and CPU seconds since it was made.
struct Timer {
    Clock::time_point wall = Clock::now();
    double cpu = cpuNow();
    struct Span {
        double wall = 0, cpu = 0;
    };
    Span elapsed() const {
        return {std::chrono::duration<double>(Clock::now() - wall).count(), cpuNow() - cpu};
    }
};
using Span = Timer::Span;

std::string notes(int n) {
    static const char* words[] = {"hearing", "statement", "landlord", "deposit", "witness",
                                  "letter",  "tribunal",  "appeal",   "evidence", "repair"};
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    unsigned seed = static_cast<unsigned>(n) * 2654435761u;
    for (int w = 0; w < 300; ++w) {
        seed = seed * 1103515245u + 12345u;
        rtf += words[(seed >> 16) % 10];
        rtf += w % 40 == 39 ? "\\par\n" : " ";
    }
    return rtf + " entry" + std::to_string(n) + "\\par}";
}

std::string number(int n) {
    std::string text = std::to_string(n);
    return std::string(text.size() < 6 ? 6 - text.size() : 0, '0') + text;
}

struct Drive {
    fs::path folder;
    std::vector<fs::path> files;  // every file the records name, as on disk
};

// A drive of `records` records, made once per size and kept between runs.
const Drive& drive(int records) {
    static std::map<int, Drive> made;
    Drive& d = made[records];
    if (!d.folder.empty())
        return d;
    d.folder = fs::temp_directory_path() / ("vantor-search-scale-" + std::to_string(records));
    const bool ready = fs::exists(d.folder / "done");
    if (!ready) {
        fs::remove_all(d.folder);
        fs::create_directories(d.folder / "Case");
    }
    std::string registerBytes;
    for (int n = 0; n < records; ++n) {
        const bool pdf = n % 4 == 0;
        const std::string name = "doc" + number(n) + (pdf ? ".pdf" : ".doc");
        const fs::path document = d.folder / "Case" / name;
        const fs::path note = d.folder / "Case" / (name + ".txt");
        d.files.push_back(document);
        d.files.push_back(note);
        if (ready)
            continue;
        store::CaseRecord r;
        r.client_name = "Client " + std::to_string(n % 50);
        r.client_ref = "REF" + std::to_string(n % 50);
        r.status = "OPEN";
        r.title = "Record " + std::to_string(n);
        r.file_name = (pdf ? "DOC" + number(n) + ".PDF" : "DOC" + number(n) + ".DOC");
        r.file_path = "R:\\case\\";
        r.file_type = "Document";
        r.case_notes = "Yes";
        registerBytes += store::encodeRecord(r);
        std::ofstream(document, std::ios::binary)
            << (pdf ? tools::pdfDocument({"Exhibit " + std::to_string(n) + " court order"})
                    : "Demonstration document\r\n");
        std::ofstream(note, std::ios::binary) << notes(n);
    }
    if (!ready) {
        std::ofstream(d.folder / "vantorwick.dat", std::ios::binary) << registerBytes;
        std::ofstream(d.folder / "done") << "";
    }
    return d;
}

Span statEach(const std::vector<fs::path>& files) {
    const Timer timer;
    struct stat st {};
    int found = 0;
    for (const auto& file : files)
        found += ::stat(file.c_str(), &st) == 0;
    benchmark::DoNotOptimize(found);
    return timer.elapsed();
}

constexpr int kShortRuns = 5;

Span fastest(const Span& sofar, const Span& next, int run) {
    if (run == 0)
        return next;
    return {std::min(sofar.wall, next.wall), std::min(sofar.cpu, next.cpu)};
}

struct Figures {
    Span extract, build, query, queryStats, check, checkStats;
};

Figures measure(benchmark::State& state, int records) {
    const Drive& d = drive(records);
    Figures f;
    Timer timer;
    std::size_t characters = 0;
    for (const auto& file : d.files) {
        const std::string ext = file.extension().string();
        if (ext == ".pdf" || ext == ".txt")
            characters += search::documentText(file).size();
    }
    f.extract = timer.elapsed();
    benchmark::DoNotOptimize(characters);

    fs::remove(d.folder / search::CaseIndex::kIndexFileName);
    timer = Timer();
    {
        search::CaseIndex index(d.folder, search::documentText);
        index.refresh();
    }
    f.build = timer.elapsed();

    search::CaseIndex index(d.folder, search::documentText);
    index.refresh();
    index.find("tribunal");  // warm
    // A repeated query and a check take tens of milliseconds: one run is at
    // the mercy of whatever else the machine does, so each side is the best
    // of a few, taken in turns.
    for (int run = 0; run < kShortRuns; ++run) {
        timer = Timer();
        const auto stats = index.refresh();
        const auto hits = index.find("entry" + std::to_string(records / 2));
        f.query = fastest(f.query, timer.elapsed(), run);
        f.queryStats = fastest(f.queryStats, statEach(d.files), run);
        if (stats.filesRead != 0 || hits.size() != 1)
            state.SkipWithError("the repeated query read files or found the wrong records");
    }

    std::vector<tools::Problem> problems;
    for (int run = 0; run < kShortRuns; ++run) {
        timer = Timer();
        problems = tools::checkFolder(d.folder);
        f.check = fastest(f.check, timer.elapsed(), run);
        f.checkStats = fastest(f.checkStats, statEach(d.files), run);
    }
    if (!problems.empty())
        state.SkipWithError(("check: " + tools::describe(problems.front())).c_str());
    return f;
}

void report(benchmark::State& state, const Figures& small, const Figures& large,
            const std::string& clock, double Span::*of) {
    const auto c = [&](const std::string& name, double value) {
        state.counters[clock + "_" + name] = value;
    };
    c("extract_s", small.extract.*of);
    c("build_s", small.build.*of);
    c("build_ratio", small.build.*of / (small.extract.*of));
    c("query_ms", small.query.*of * 1000);
    c("query_stats_ms", small.queryStats.*of * 1000);
    c("query_less_stats_ms", (small.query.*of - small.queryStats.*of) * 1000);
    c("check_ms", small.check.*of * 1000);
    c("check_ratio", small.check.*of / (small.checkStats.*of));
    c("x4_build_ratio", large.build.*of / (large.extract.*of));
    c("x4_build_growth", large.build.*of / (small.build.*of));
    c("x4_query_ms", large.query.*of * 1000);
    c("x4_query_less_stats_ms", (large.query.*of - large.queryStats.*of) * 1000);
    c("x4_query_growth", large.query.*of / (small.query.*of));
    c("x4_check_ratio", large.check.*of / (large.checkStats.*of));
    c("x4_check_growth", large.check.*of / (small.check.*of));
}

void BM_SearchAtScale(benchmark::State& state) {
    for (auto _ : state) {
        const Figures small = measure(state, 8000);
        const Figures large = measure(state, 32000);
        report(state, small, large, "cpu", &Span::cpu);
        report(state, small, large, "wall", &Span::wall);
    }
}
BENCHMARK(BM_SearchAtScale)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
