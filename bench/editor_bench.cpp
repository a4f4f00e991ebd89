// The case-notes editor on a 5 MB note, beside a bare QTextEdit given the
// same document through the same RTF reader, in the same run:
//   first paint: from creating the window (the editor also takes its hand-off
//       and loads the notes) until the notes have been painted once;
//   typing: 200 characters typed in the middle of the note, each key with the
//       events it leaves behind (the line-and-column display, spelling marks)
//       and the repaint.
// Counters: subject_ms, baseline_ms and ratio (subject / baseline).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTextEdit>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "editor/CaseNotesEditor.h"
#include "richtext/NotesEdit.h"
#include "richtext/Rtf.h"
#include "store/CaseRegister.h"
#include "store/WorkingFiles.h"

namespace fs = std::filesystem;
using namespace vantor;

namespace {

// The note is grown a paragraph at a time until its RTF source reaches this many bytes, so the
// file ends at 5 MB plus less than one paragraph.
constexpr std::size_t kNotesSize = 5 * 1024 * 1024;
constexpr int kKeys = 200;

// One folder per process, named by its process id, made on the first call only; main deletes it
// after the benchmarks.
fs::path benchFolder() {
    static const fs::path folder = [] {
        fs::path p =
            fs::temp_directory_path() / ("vantor-editor-bench-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

// The note: paragraphs in the style a user writes, with bold, italic and
// coloured runs, a link now and then.
fs::path notesFile() {
    const fs::path path = benchFolder() / "bundle.pdf.txt";
    // The note is written once per process, and later calls reuse it.
    if (fs::exists(path)) {
        return path;
    }
    // Colour 1 of this table is the one the link runs select with \cf1.
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Times New Roman;}}"
        "{\\colortbl ;\\red0\\green128\\blue128;}\\viewkind4\\uc1\r\n";
    // The counter numbers each paragraph and its link, so no two paragraphs are the same.
    for (int n = 1; rtf.size() < kNotesSize; ++n) {
        rtf += "\\pard\\f0\\fs24 " + std::to_string(n) +
               ". The witness said she saw the \\b defendant\\b0  leave at \\i nine\\i0 ; "
               "\\cf1 see file:///R:/Case/statement-" +
               std::to_string(n) +
               ".pdf\\cf0  for the statement, and the receipt of the caf\\'e9 on the "
               "corner, which the officer took into evidence the same evening.\\par\r\n";
    }
    rtf += "}";
    std::ofstream(path, std::ios::binary) << rtf;
    return path;
}

// Makes the folder the working folder and the R drive, and adds the one-record register only when
// there is none, so the two benchmarks share one record; its file name is the note's name without
// ".txt".
void prepareDrive() {
    const fs::path folder = benchFolder();
    fs::current_path(folder);
    qputenv("VANTORWICK_R", QByteArray::fromStdString(folder.string()));
    const store::CaseRegister reg(folder);
    if (!reg.exists()) {
        reg.createEmpty();
        store::CaseRecord r;
        r.client_name = "Client";
        r.title = "Bundle";
        r.file_name = "bundle.pdf";
        r.file_path = "R:\\";
        r.file_type = "Document";
        r.case_notes = "Yes";
        reg.append(r);
    }
    notesFile();
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Waits until the control's viewport has been painted once.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* viewport) { viewport->installEventFilter(this); }
    // Returns only once a Paint event has reached the viewport; the filter lets every event
    // through, so painting itself is not changed.
    void wait() {
        while (!painted_) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted_ = true;
        }
        return false;
    }

private:
    bool painted_ = false;
};

// Sums over all iterations; report divides by the count, so 300 ms subject and 100 ms baseline
// over 3 iterations give 100, 33.3 and a ratio of 3.
struct Totals {
    double subject = 0;
    double baseline = 0;
    void report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["subject_ms"] = subject / n;
        state.counters["baseline_ms"] = baseline / n;
        state.counters["ratio"] = baseline > 0 ? subject / baseline : 0;
    }
};

const QStringList kArguments{"VantorEdit", "Vantorwick", "bench"};

// Writes the record's fields for the editor to take up; it runs before each editor is created.
void handOff() {
    store::handOff(benchFolder(), store::kEditorHandOff,
                   {"0", "Bundle", "R:\\bundle.pdf.txt", "Document"});
}

// The clock starts before the control exists, so the RTF load counts here as it does in the
// editor, whose creation loads the notes.
double bareFirstPaint() {
    const auto start = std::chrono::steady_clock::now();
    QTextEdit bare;
    bare.resize(1015, 676);
    richtext::loadRtfFile(QString::fromStdString(notesFile().string()), *bare.document());
    // Installed before show, so that the first paint cannot pass unseen.
    PaintWatch watch(bare.viewport());
    bare.show();
    watch.wait();
    return msSince(start);
}

double editorFirstPaint() {
    // Writing the hand-off falls outside the timed span.
    handOff();
    const auto start = std::chrono::steady_clock::now();
    editor::CaseNotesEditor window(kArguments);
    PaintWatch watch(window.notes()->viewport());
    window.show();
    watch.wait();
    return msSince(start);
}

void BM_FirstPaintOf5MbNote(benchmark::State& state) {
    prepareDrive();
    Totals totals;
    // Both measures run in each iteration, so a busy machine slows both alike.
    for (auto _ : state) {
        totals.baseline += bareFirstPaint();
        totals.subject += editorFirstPaint();
    }
    totals.report(state);
}

double typeInto(QTextEdit& edit) {
    QTextCursor middle(edit.document());
    // A note of 2,000,000 characters puts the cursor at 1,000,000; the scroll there and its events
    // finish before the clock starts.
    middle.setPosition(edit.document()->characterCount() / 2);
    edit.setTextCursor(middle);
    edit.ensureCursorVisible();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kKeys; ++i) {
        // Letters cycle a to z, so key 27 is b; the forced repaint and the drained events charge
        // each key with its display and spelling work.
        QTest::keyClick(&edit, static_cast<char>('a' + i % 26));
        edit.viewport()->repaint();
        QApplication::processEvents();
    }
    return msSince(start);
}

void BM_TypingIn5MbNote(benchmark::State& state) {
    prepareDrive();
    // Both controls live across iterations, so each iteration types 200 more characters into the
    // notes it grew before.
    QTextEdit bare;
    bare.resize(1015, 676);
    richtext::loadRtfFile(QString::fromStdString(notesFile().string()), *bare.document());
    bare.show();
    handOff();
    editor::CaseNotesEditor window(kArguments);
    window.show();
    QApplication::processEvents();
    Totals totals;
    for (auto _ : state) {
        totals.baseline += typeInto(bare);
        totals.subject += typeInto(*window.notes());
    }
    totals.report(state);
}

}  // namespace

BENCHMARK(BM_FirstPaintOf5MbNote)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypingIn5MbNote)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // Offscreen unless the environment names a platform, so the benchmarks need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // The folder is left before it is deleted; a failed deletion is ignored.
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(benchFolder(), ignored);
    return 0;
}
