// A client link page of 1,000 records, each with 20 KB of coloured notes,
// written with the notes included, beside converting the same notes files to
// text alone (what `vantor-notes text` does: read the file, make its text) in
// the same run. Counters: subject_ms, baseline_ms and ratio by the wall clock,
// and cpu_ratio by this thread's processor time.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/html/HtmlPages.h"
#include "richtext/Rtf.h"

namespace fs = std::filesystem;
using namespace vantor;

namespace {

constexpr int kRecords = 1000;
constexpr std::size_t kNotesBytes = 20 * 1024;

fs::path benchRoot() {
    static const fs::path folder = [] {
        fs::path p =
            fs::temp_directory_path() / ("vantor-html-bench-" + std::to_string(::getpid()));
        fs::create_directories(p / "Case");
        return p;
    }();
    return folder;
}

// Notes as the notes panel writes them: paragraphs in changing colours, some
// bold words, a link line now and then.
std::string notesOf(int record) {
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil MS Sans Serif;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}\n"
        "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    for (int line = 0; rtf.size() < kNotesBytes; ++line) {
        if (line % 25 == 24) {
            rtf +=
                "\\cf0 file:///R:/Case/document-" + std::to_string(record) + ".pdf#page=2\\par\n";
            continue;
        }
        rtf += "\\cf" + std::to_string(line % 4) + " Line " + std::to_string(line) +
               " of the notes, with \\b bold words\\b0  and plain ones, "
               "caf\\'e9 & <tags> kept as text, about the record.\\par\n";
    }
    return rtf + "}";
}

std::vector<app::PageRecord> makeDrive() {
    std::vector<app::PageRecord> records;
    for (int i = 0; i < kRecords; ++i) {
        const std::string name = "document-" + std::to_string(i) + ".pdf";
        std::ofstream(benchRoot() / "Case" / (name + ".txt"), std::ios::binary) << notesOf(i);
        records.push_back({QStringLiteral("Record %1").arg(i), QString::fromStdString(name),
                           QStringLiteral("R:\\Case\\")});
    }
    return records;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// This thread's processor time: on a shared machine the wall clock also
// counts the time other programs had the processor.
double cpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_ClientPageWithNotes(benchmark::State& state) {
    static const std::vector<app::PageRecord> records = makeDrive();
    const fs::path root = benchRoot();
    qputenv("VANTORWICK_R", QByteArray::fromStdString(root.string()));
    const app::PagePlace place{root, root, root};
    double subject = 0;
    double baseline = 0;
    double subjectCpu = 0;
    double baselineCpu = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double cpuStart = cpuMs();
        for (const app::PageRecord& record : records) {
            const fs::path notes = root / "Case" / (record.fileName.toStdString() + ".txt");
            benchmark::DoNotOptimize(richtext::rtfToPlainText(
                richtext::readNotesBytes(QString::fromStdString(notes.string()))));
        }
        baseline += msSince(start);
        baselineCpu += cpuMs() - cpuStart;

        start = std::chrono::steady_clock::now();
        cpuStart = cpuMs();
        const QStringList lines = app::clientPageLines(QStringLiteral("Client"), records, true,
                                                       app::readNotesLines, place);
        app::writePage(root / "page.html", lines);
        subject += msSince(start);
        subjectCpu += cpuMs() - cpuStart;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["subject_ms"] = subject / n;
    state.counters["baseline_ms"] = baseline / n;
    state.counters["ratio"] = baseline > 0 ? subject / baseline : 0;
    state.counters["cpu_ratio"] = baselineCpu > 0 ? subjectCpu / baselineCpu : 0;
    state.counters["page_MB"] =
        static_cast<double>(fs::file_size(root / "page.html")) / (1024.0 * 1024.0);
}

}  // namespace

BENCHMARK(BM_ClientPageWithNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchRoot(), ignored);
    return 0;
}
