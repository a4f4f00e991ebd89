// The notes viewer on a 5 MB note beside a bare QTextEdit in the same run:
// showing the note (file read, RTF read, first screen laid out and painted),
// and searching it for a word once a first search has been made.
//
// Counters: `ratio` is the viewer's load over the bare control's (target
// <= 1.5); `search_ms` the slowest of several searches for new words after the
// first (target <= 50 ms), each finding, counting and marking every match.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <algorithm>

#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "richtext/Rtf.h"
#include "viewer/NotesViewer.h"

namespace {

constexpr qsizetype kNoteSize = 5 * 1024 * 1024;

// A case note as WordPad writes it: paragraphs of mixed formatting and links.
const QString& notePath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        QByteArray rtf =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}"
            "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\r\n";
        for (int n = 0; rtf.size() < kNoteSize; ++n) {
            const QByteArray number = QByteArray::number(n);
            rtf += "\\pard\\sa200\\f0\\fs22 Day " + number +
                   ": the \\b client\\b0  rang about the \\i hearing\\i0 ; a statement of costs "
                   "(\\'80" +
                   number + ") went to the court, see https://example.org/case/" + number +
                   " \\cf1 and reply by Friday\\cf0 . Adjournment " +
                   (n % 50 == 0 ? QByteArray("refused") : QByteArray("pending")) +
                   " for witness number " + number + ".\\par\r\n";
        }
        rtf += "}";
        QFile file(dir.filePath("Large.doc.txt"));
        file.open(QIODevice::WriteOnly);
        file.write(rtf);
        QFile(dir.filePath("VantorwickApp")).open(QIODevice::WriteOnly);
        return file.fileName();
    }();
    return path;
}

std::filesystem::path productFolder() {
    return std::filesystem::path(notePath().toStdString()).parent_path();
}

double bareLoadSeconds() {
    QElapsedTimer timer;
    timer.start();
    QTextEdit edit;
    edit.resize(1009, 731);
    vantor::richtext::readRtf(vantor::richtext::readNotesBytes(notePath()), *edit.document());
    edit.show();
    edit.repaint();
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e9;
}

double viewerLoadSeconds() {
    QElapsedTimer timer;
    timer.start();
    vantor::viewer::NotesViewer viewer({notePath()}, productFolder());
    viewer.show();
    viewer.repaint();
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e9;
}

void BM_ShowingLargeNote(benchmark::State& state) {
    notePath();
    for (auto _ : state) {
        const double bare = bareLoadSeconds();
        const double viewer = viewerLoadSeconds();
        state.SetIterationTime(viewer);
        state.counters["bare_ms"] = bare * 1000;
        state.counters["viewer_ms"] = viewer * 1000;
        state.counters["ratio"] = viewer / bare;
    }
}
BENCHMARK(BM_ShowingLargeNote)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchingLargeNote(benchmark::State& state) {
    vantor::viewer::NotesViewer viewer({notePath()}, productFolder());
    viewer.show();
    QApplication::processEvents();
    const auto search = [&](const QString& word) {
        QElapsedTimer timer;
        timer.start();
        viewer.findNext(vantor::richtext::FindRequest{word, false, false});
        return timer.nsecsElapsed() / 1e9;
    };
    for (auto _ : state) {
        viewer.notes()->moveCursor(QTextCursor::Start);
        const double first = search("hearing");
        double slowest = 0;
        std::size_t hits = 0;
        for (const QString word : {"statement", "refused", "Friday", "witness", "costs"}) {
            viewer.notes()->moveCursor(QTextCursor::Start);
            slowest = std::max(slowest, search(word));
            hits = std::max(hits, viewer.hits().size());
        }
        state.SetIterationTime(slowest);
        state.counters["first_ms"] = first * 1000;
        state.counters["search_ms"] = slowest * 1000;
        state.counters["most_matches"] = static_cast<double>(hits);
    }
}
BENCHMARK(BM_SearchingLargeNote)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
