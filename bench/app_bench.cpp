// The main record window on registers of 1,000 and 100,000 records (the
// master list also at 400,000, to show how it grows), each measured beside
// the store's read of all titles in the same run:
//   the shown master list: the window created and shown on the register
//       until its master list holds every title and is drawn (start-up reads
//       every title into the master list), and the same window on an empty
//       register for its fixed cost;
//   the master list shown again by "All Records (In creation order)": the
//       register read, the list model filled and the list drawn;
//   one filtered view: one client's open records;
//   loading one record whose notes file is a 100 KB RTF document.
// Counters: subject_ms, baseline_ms (the store's read of all titles) and ratio,
// and the same in processor time (subject_cpu_ms, baseline_cpu_ms, cpu_ratio).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "richtext/NotesEdit.h"
#include "richtext/Rtf.h"
#include "store/CaseRegister.h"
#include "store/Records.h"

namespace fs = std::filesystem;
using namespace vantor;

namespace {

class BenchGate : public app::GateState {
public:
    QString authorisationCode() const override { return QStringLiteral("demo"); }
    QString caseTitleText() const override { return QStringLiteral("Benchmark case"); }
};

fs::path benchRoot() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("vantor-app-bench-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

// Record 0 and 1 carry the 100 KB notes; 100 clients, one record in five closed.
fs::path makeRegister(std::size_t records) {
    const fs::path folder = benchRoot() / std::to_string(records);
    if (fs::exists(folder / "vantorwick.dat")) {
        return folder;
    }
    fs::create_directories(folder);
    std::string bytes;
    bytes.reserve(records * store::RecordLayout<store::CaseRecord>::size);
    for (std::size_t i = 0; i < records; ++i) {
        store::CaseRecord r;
        r.client_name = "Client " + std::to_string(i % 100);
        r.client_ref = "REF" + std::to_string(i % 100);
        r.status = i % 5 == 4 ? "CLOSED" : "OPEN";
        r.title = "Document " + std::to_string(i) + " of the case bundle";
        r.file_name = "document-" + std::to_string(i) + ".pdf";
        r.file_path = folder.string() + "/";
        r.file_type = "Document";
        r.case_notes = i < 2 ? "Yes" : "No";
        r.created_by = "demo";
        r.created_date = "13/12/2026";
        r.created_at = "10:00";
        bytes += store::encodeRecord(r);
    }
    std::ofstream(folder / "vantorwick.dat", std::ios::binary) << bytes;

    // About 100 KB of notes: paragraphs of ordinary words.
    QString text;
    const QString paragraph = QStringLiteral(
        "The witness stated that she had seen the defendant leave the building shortly after "
        "nine in the evening, carrying a large bag, and that the street lights were on. ");
    while (text.size() < 100 * 1024) {
        text += paragraph + paragraph + QLatin1Char('\n');
    }
    QTextDocument notes;
    notes.setPlainText(text);
    for (int i = 0; i < 2; ++i) {
        richtext::saveRtfFile(
            QString::fromStdString(
                (folder / ("document-" + std::to_string(i) + ".pdf.txt")).string()),
            notes);
    }
    return folder;
}

// Elapsed time, and the processor time of the program: on a busy machine the
// elapsed time mostly measures the other programs.
struct Mark {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();
};

struct Span {
    double wall = 0;
    double cpu = 0;
    Span& operator+=(const Span& other) {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

Span msSince(const Mark& start) {
    const Mark end;
    return {std::chrono::duration<double, std::milli>(end.wall - start.wall).count(),
            1000.0 * static_cast<double>(end.cpu - start.cpu) / CLOCKS_PER_SEC};
}

Span readAllTitlesMs(const fs::path& folder) {
    const Mark start;
    benchmark::DoNotOptimize(store::CaseRegister(folder).readAllTitles());
    return msSince(start);
}

struct Totals {
    Span subject;
    Span baseline;
    void report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["subject_ms"] = subject.wall / n;
        state.counters["baseline_ms"] = baseline.wall / n;
        state.counters["ratio"] = baseline.wall > 0 ? subject.wall / baseline.wall : 0;
        state.counters["subject_cpu_ms"] = subject.cpu / n;
        state.counters["baseline_cpu_ms"] = baseline.cpu / n;
        state.counters["cpu_ratio"] = baseline.cpu > 0 ? subject.cpu / baseline.cpu : 0;
    }
};

void enter(const fs::path& folder) {
    fs::current_path(folder);
    qputenv("VANTORWICK_R", QByteArray::fromStdString(folder.string()));
}

// Until the window's master list holds `expected` titles and has been drawn
// with them: a large register's titles arrive after the window's first paint.
bool masterListFilled(const app::MainWindow& form, qsizetype expected) {
    const auto* master = form.findChild<app::TitleList*>(QStringLiteral("listoffiles1"));
    QApplication::processEvents();
    QDeadlineTimer enough(10000);
    while (master->count() != expected && !enough.hasExpired()) {
        // Asleep until the titles' arrival is told (the clock wakes it each second).
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
    }
    return master->count() == expected;
}

// The window created and shown until its master list holds every title and
// has been drawn with them.
Span shownWindowMs(const app::GateState& gate, qsizetype expectedTitles,
                   benchmark::State& state) {
    const Mark start;
    app::MainWindow form(gate, app::AccessLevel::Unrestricted);
    form.show();
    const bool filled = masterListFilled(form, expectedTitles);
    const Span spent = msSince(start);
    if (!filled) {
        state.SkipWithError("master list incomplete");
    }
    return spent;
}

// Also the same window on an empty register, in the same run: what the window
// costs whatever the register holds. list_ratio and list_cpu_ratio compare
// what the titles add to it with the read of all titles.
void BM_ShownMasterList(benchmark::State& state) {
    const fs::path folder = makeRegister(static_cast<std::size_t>(state.range(0)));
    const fs::path empty = makeRegister(0);
    const BenchGate gate;
    Totals totals;
    Span window;
    // Once per process (the spelling dictionary, fonts, styles): paid before
    // the first measure, so that it falls in neither figure.
    enter(empty);
    shownWindowMs(gate, 0, state);
    for (auto _ : state) {
        enter(empty);
        window += shownWindowMs(gate, 0, state);
        enter(folder);
        totals.baseline += readAllTitlesMs(folder);
        totals.subject += shownWindowMs(gate, state.range(0), state);
    }
    totals.report(state);
    const double n = static_cast<double>(state.iterations());
    state.counters["window_ms"] = window.wall / n;
    state.counters["window_cpu_ms"] = window.cpu / n;
    state.counters["list_ratio"] = totals.baseline.wall > 0
                                       ? (totals.subject.wall - window.wall) / totals.baseline.wall
                                       : 0;
    state.counters["list_cpu_ratio"] =
        totals.baseline.cpu > 0 ? (totals.subject.cpu - window.cpu) / totals.baseline.cpu : 0;
}

void BM_AllRecordsView(benchmark::State& state) {
    const fs::path folder = makeRegister(static_cast<std::size_t>(state.range(0)));
    enter(folder);
    const BenchGate gate;
    app::MainWindow form(gate, app::AccessLevel::Unrestricted);
    form.show();
    if (!masterListFilled(form, state.range(0))) {
        state.SkipWithError("master list incomplete");
    }
    auto* allRecords = form.findChild<QAction*>(QStringLiteral("AllRecords1"));
    auto* master = form.findChild<app::TitleList*>(QStringLiteral("listoffiles1"));
    Totals totals;
    for (auto _ : state) {
        totals.baseline += readAllTitlesMs(folder);
        const Mark start;
        allRecords->trigger();
        master->repaint();
        QApplication::processEvents();
        totals.subject += msSince(start);
        if (master->count() != state.range(0)) {
            state.SkipWithError("master list incomplete");
        }
    }
    totals.report(state);
}

void BM_FilteredView(benchmark::State& state) {
    const fs::path folder = makeRegister(static_cast<std::size_t>(state.range(0)));
    enter(folder);
    const BenchGate gate;
    app::MainWindow form(gate, app::AccessLevel::Unrestricted);
    form.show();
    QApplication::processEvents();
    auto* name = form.findChild<QLineEdit*>(QStringLiteral("Clients_Name_Edit1"));
    auto* ref = form.findChild<QLineEdit*>(QStringLiteral("Clients_Ref_Edit1"));
    auto* openView = form.findChild<QAction*>(QStringLiteral("Openrecords1"));
    // Once before measuring: the view's list is made when it is first shown.
    name->setText(QStringLiteral("Client 7"));
    ref->setText(QStringLiteral("REF7"));
    openView->trigger();
    QApplication::processEvents();
    auto* list = form.findChild<app::TitleList*>(QStringLiteral("listofopenfiles1"));
    Totals totals;
    for (auto _ : state) {
        totals.baseline += readAllTitlesMs(folder);
        name->setText(QStringLiteral("Client 7"));
        ref->setText(QStringLiteral("REF7"));
        const Mark start;
        openView->trigger();
        QApplication::processEvents();
        totals.subject += msSince(start);
        benchmark::DoNotOptimize(list->count());
    }
    totals.report(state);
}

void BM_LoadRecordWith100KbNotes(benchmark::State& state) {
    const fs::path folder = makeRegister(static_cast<std::size_t>(state.range(0)));
    enter(folder);
    const BenchGate gate;
    app::MainWindow form(gate, app::AccessLevel::Unrestricted);
    form.show();
    if (!masterListFilled(form, state.range(0))) {
        state.SkipWithError("master list incomplete");
    }
    auto* master = form.findChild<app::TitleList*>(QStringLiteral("listoffiles1"));
    Totals totals;
    int row = 0;
    for (auto _ : state) {
        totals.baseline += readAllTitlesMs(folder);
        row = 1 - row;
        // Picked as a user picks it: a click on the entry loads the record.
        const QRect entry = master->visualRect(master->model()->index(row, 0));
        const Mark start;
        QTest::mouseClick(master->viewport(), Qt::LeftButton, {}, entry.center());
        QApplication::processEvents();
        totals.subject += msSince(start);
        if (form.notes()->document()->characterCount() < 100 * 1024) {
            state.SkipWithError("notes not loaded");
        }
    }
    totals.report(state);
}

}  // namespace

BENCHMARK(BM_ShownMasterList)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_AllRecordsView)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_FilteredView)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadRecordWith100KbNotes)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(benchRoot(), ignored);
    return 0;
}
