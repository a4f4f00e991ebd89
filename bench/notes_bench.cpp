// A 5 MB notes file converted to text: our converter beside Debian's
// `unrtf --text` on the same file in the same run. The file is generated
// here in the style WordPad writes, with formatting changes, accented and
// non-Latin characters, lists, links and tables.
//
// Counters: `unrtf_ratio` is unrtf's time for one conversion divided by ours
// (both as processes, output discarded), the figure the target is set on.
//
// Large notes: `vantor-notes text|html` on 10 MB and 50 MB files of the same
// kind, as processes. `peak_per_file_size` is the process's peak resident
// memory (ru_maxrss) over the file's size (target: at most 4);
// `per_mb_vs_10mb` is the time per megabyte over the 10 MB run's (about 1
// when the time is linear in the size).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "richtext/Rtf.h"

extern char** environ;

namespace {

constexpr qsizetype kFileSize = 5 * 1024 * 1024;

QByteArray generateNotes(qsizetype size = kFileSize) {
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang2057{\\fonttbl{"
        "\\f0\\fnil\\fcharset0 "
        "Calibri;}{\\f1\\fnil\\fcharset238 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n";
    int n = 0;
    while (rtf.size() < size) {
        ++n;
        const QByteArray number = QByteArray::number(n);
        rtf += "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 Entry " + number +
               ": the client called about the \\b hearing\\b0  on \\i Monday\\i0 ; the "
               "statement (caf\\'e9 receipt, \\'80" +
               number +
               ") is filed. \\cf1 Urgent\\cf0  reply sent to "
               "{{\\field{\\*\\fldinst{HYPERLINK https://example.org/case/" +
               number + " }}{\\fldrslt{https://example.org/case/" + number +
               "\\ul0\\cf0}}}}\\f0\\fs22 .\\par\r\n";
        rtf +=
            "\\f1 Sv\\'ecdek: P\\'f8\\'edli\\'9a \\'9elu\\'9dou\\'e8k\\'fd k\\'f9\\'f2\\f0  "
            "\\u1044?\\u1077?\\u1083?\\u1086? \\u26085?\\u26412?\\par\r\n";
        if (n % 10 == 0) {
            rtf +=
                "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}"
                "\\fi-360\\li720\\sa200 first point of " +
                number + "\\par{\\pntext\\f2\\'B7\\tab}second point\\par\r\n";
        }
        if (n % 25 == 0) {
            rtf +=
                "\\trowd\\trgaph108\\trleft-108\\cellx3000\\cellx6000 \\pard\\intbl "
                "Date\\cell Event " +
                number + "\\cell\\row\r\n\\pard ";
        }
    }
    rtf += "}\r\n";
    return rtf;
}

struct NotesFile {
    QTemporaryDir dir;
    QString path;
    NotesFile() {
        path = dir.filePath(QStringLiteral("notes.doc.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(generateNotes()) < kFileSize) {
            std::abort();
        }
    }
};

const NotesFile& notesFile() {
    static const NotesFile file;
    return file;
}

// Runs a program with its output thrown away; the wall time in seconds, or
// nothing when it could not be run or failed.
std::optional<double> timeProcess(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct ProcessCost {
    double seconds = 0;
    double peakBytes = 0;
};

// As timeProcess(), with the child's peak resident memory.
std::optional<ProcessCost> measureProcess(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return ProcessCost{
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
        static_cast<double>(usage.ru_maxrss) * 1024.0};
}

// unrtf's time, measured once for the whole run: it takes seconds.
std::optional<double> unrtfSeconds() {
    static const std::optional<double> seconds =
        timeProcess({"unrtf", "--text", notesFile().path.toStdString()});
    return seconds;
}

std::string toolPath() {
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(u'/', 0, -2)
        .append(QStringLiteral("/vantor-notes"))
        .toStdString();
}

void reportRatio(benchmark::State& state, double oursSeconds) {
    if (const auto unrtf = unrtfSeconds()) {
        state.counters["unrtf_seconds"] = *unrtf;
        state.counters["unrtf_ratio"] = *unrtf / oursSeconds;
    } else {
        state.counters["unrtf_missing"] = 1;
    }
}

// The baseline: Debian's unrtf on the same file.
void BM_UnrtfText(benchmark::State& state) {
    for (auto _ : state) {
        const auto t = unrtfSeconds();
        if (!t) {
            state.SkipWithError("unrtf could not be run (apt-get install unrtf)");
            return;
        }
        state.SetIterationTime(*t);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_UnrtfText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// `vantor-notes text FILE` as a process, as people and scripts run it.
void BM_VantorNotesText(benchmark::State& state) {
    const std::string tool = toolPath();
    const std::string path = notesFile().path.toStdString();
    double total = 0;
    for (auto _ : state) {
        const auto t = timeProcess({tool, "text", path});
        if (!t) {
            state.SkipWithError("vantor-notes not found beside the benchmark");
            return;
        }
        state.SetIterationTime(*t);
        total += *t;
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    reportRatio(state, total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_VantorNotesText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The reader alone, in process: file read and text extraction.
void BM_RtfToPlainTextInProcess(benchmark::State& state) {
    const QString path = notesFile().path;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            vantor::richtext::rtfToPlainText(vantor::richtext::readNotesBytes(path)));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetBytesProcessed(state.iterations() * kFileSize);
    reportRatio(state, seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RtfToPlainTextInProcess)->Unit(benchmark::kMillisecond);

// The large files, made once each for the run.
const QString& largeNotes(int megabytes) {
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto found = paths.find(megabytes);
    if (found == paths.end()) {
        const QString path = dir.filePath(QStringLiteral("large-%1.rtf").arg(megabytes));
        QFile file(path);
        const QByteArray bytes = generateNotes(qsizetype(megabytes) * 1024 * 1024);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
        found = paths.emplace(megabytes, path).first;
    }
    return found->second;
}

// Arguments: megabytes, 0 text or 1 html.
void BM_VantorNotesLarge(benchmark::State& state) {
    static std::map<int, double> secondsPerMbAt10;
    const int megabytes = static_cast<int>(state.range(0));
    const bool html = state.range(1) != 0;
    const QString& path = largeNotes(megabytes);
    const double size = static_cast<double>(QFileInfo(path).size());
    ProcessCost cost;
    for (auto _ : state) {
        const auto measured =
            measureProcess({toolPath(), html ? "html" : "text", path.toStdString()});
        if (!measured) {
            state.SkipWithError("vantor-notes failed or was not found beside the benchmark");
            return;
        }
        cost = *measured;
        state.SetIterationTime(cost.seconds);
    }
    const double perMb = cost.seconds / megabytes;
    if (megabytes == 10)
        secondsPerMbAt10[html] = perMb;
    state.counters["peak_mb"] = cost.peakBytes / (1024.0 * 1024.0);
    state.counters["peak_per_file_size"] = cost.peakBytes / size;
    if (const auto base = secondsPerMbAt10.find(html); base != secondsPerMbAt10.end())
        state.counters["per_mb_vs_10mb"] = perMb / base->second;
    state.SetBytesProcessed(static_cast<int64_t>(size));
}
BENCHMARK(BM_VantorNotesLarge)
    ->ArgsProduct({{10, 50}, {0, 1}})
    ->ArgNames({"mb", "html"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
