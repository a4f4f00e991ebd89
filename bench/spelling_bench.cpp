// Typing in a 5 MB note with live spelling beside the same note without it,
// and loading the note with and without marking. Only the changed paragraph
// is checked per key, so typing should cost about what the edit itself costs.
#include <benchmark/benchmark.h>

#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "richtext/SpellingSupport.h"

namespace {

using vantor::richtext::SpellChecker;
using vantor::richtext::SpellingSupport;

constexpr qsizetype kNoteSize = 5 * 1024 * 1024;

const QString& note() {
    static const QString text = [] {
        const QString paragraph =
            "The clinet wrote to the court about the hearing on Monday and asked for an "
            "adjournment becuase of illness; see www.example.org/case for the order. ";
        QString all;
        for (int n = 0; all.size() < kNoteSize; ++n) {
            all += paragraph + paragraph + "Entry " + QString::number(n) + ".\n";
        }
        return all;
    }();
    return text;
}

SpellChecker& checker() {
    static QTemporaryDir dir;
    static SpellChecker shared = [] {
        const std::filesystem::path addict = dir.path().toStdString() + "/addict";
        vantor::richtext::installMainDictionary(addict);
        return SpellChecker(addict);
    }();
    return shared;
}

// Seconds per key typed in the middle of the note.
double typingSeconds(bool withSpelling, int keys) {
    QTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    if (withSpelling) {
        new SpellingSupport(&edit, &checker());
    }
    edit.setPlainText(note());
    QTextCursor cursor(edit.document());
    cursor.setPosition(static_cast<int>(note().size() / 2));
    edit.setTextCursor(cursor);
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < keys; ++i) {
        QTest::keyClick(&edit, i % 6 == 5 ? ' ' : 'a');
    }
    return timer.nsecsElapsed() / 1e9 / keys;
}

double loadSeconds(bool withSpelling) {
    QTextEdit edit;
    if (withSpelling) {
        new SpellingSupport(&edit, &checker());
    }
    QElapsedTimer timer;
    timer.start();
    edit.setPlainText(note());
    return timer.nsecsElapsed() / 1e9;
}

void BM_TypingInLargeNote(benchmark::State& state) {
    constexpr int kKeys = 60;
    for (auto _ : state) {
        const double plain = typingSeconds(false, kKeys);
        const double spelling = typingSeconds(true, kKeys);
        state.SetIterationTime(spelling);
        state.counters["plain_ms_per_key"] = plain * 1000;
        state.counters["spelling_ms_per_key"] = spelling * 1000;
        state.counters["ratio"] = spelling / plain;
    }
}
BENCHMARK(BM_TypingInLargeNote)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Processor seconds this process has used: on a busy machine the wall clock
// also counts the time other programs had.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// Seconds until the background pass has marked the whole note, in a shown
// window, from the start of the load.
double fullMarkingSeconds() {
    QTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    auto* support = new SpellingSupport(&edit, &checker());
    bool finished = false;
    QObject::connect(support, &SpellingSupport::markingFinished, [&] { finished = true; });
    QElapsedTimer timer;
    timer.start();
    edit.setPlainText(note());
    edit.document()->pageCount();  // laid out whole, as in the bare load
    while (!finished && timer.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return finished ? timer.nsecsElapsed() / 1e9 : -1;
}

// The bare load in a shown window beside the load with the whole note marked.
void BM_MarkingLargeNoteFully(benchmark::State& state) {
    checker();
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        const double plain = [] {
            QTextEdit edit;
            edit.resize(800, 600);
            edit.show();
            QElapsedTimer timer;
            timer.start();
            edit.setPlainText(note());
            // The load is over once the note is laid out whole (the edit
            // would otherwise go on laying it out in the background).
            edit.document()->pageCount();
            QApplication::processEvents();
            return timer.nsecsElapsed() / 1e9;
        }();
        const double cpuPlain = cpuSeconds() - cpuBefore;
        const double cpuBeforeMarking = cpuSeconds();
        const double marked = fullMarkingSeconds();
        const double cpuMarked = cpuSeconds() - cpuBeforeMarking;
        state.SetIterationTime(marked);
        state.counters["bare_load_cpu_ms"] = cpuPlain * 1000;
        state.counters["fully_marked_cpu_ms"] = cpuMarked * 1000;
        state.counters["cpu_ratio"] = cpuMarked / cpuPlain;
        state.counters["bare_load_ms"] = plain * 1000;
        state.counters["fully_marked_ms"] = marked * 1000;
        state.counters["ratio"] = marked / plain;
    }
}
BENCHMARK(BM_MarkingLargeNoteFully)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadingLargeNote(benchmark::State& state) {
    checker();  // the dictionary load is not part of it
    for (auto _ : state) {
        const double plain = loadSeconds(false);
        const double spelling = loadSeconds(true);
        state.SetIterationTime(spelling);
        state.counters["plain_ms"] = plain * 1000;
        state.counters["spelling_ms"] = spelling * 1000;
        state.counters["ratio"] = spelling / plain;
    }
}
BENCHMARK(BM_LoadingLargeNote)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
