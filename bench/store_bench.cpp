// The store's speed on a register of 100,000 records, each measured beside a
// raw baseline on the same file in the same iteration, so that the ratio does
// not depend on the machine or the page cache:
//   read all titles, one client's open records, the duplicate check
//       beside a raw sequential read of the file;
//   the purge of deleted records beside a plain copy (read, write, flush);
//   rewriting one record, absolute.
// Counters: subject_ms, baseline_ms, ratio (subject / baseline).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "store/CaseRegister.h"
#include "store/Records.h"

namespace fs = std::filesystem;
using namespace vantor::store;

namespace {

constexpr std::size_t kRecords = 100'000;

fs::path benchFolder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("vantor-bench-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

// 100 clients, titles unique, one record in ten deleted, one in five closed.
std::string makeRegisterBytes() {
    std::string bytes;
    bytes.reserve(kRecords * RecordLayout<CaseRecord>::size);
    for (std::size_t i = 0; i < kRecords; ++i) {
        CaseRecord r;
        r.client_name = "Client " + std::to_string(i % 100);
        r.client_ref = "REF" + std::to_string(i % 100);
        r.status = i % 5 == 0 ? "CLOSED" : "OPEN";
        r.title = "Document " + std::to_string(i) + " of the case bundle";
        r.file_name = "document-" + std::to_string(i) + ".pdf";
        r.file_path = "/media/case/Bundle/";
        r.file_type = "Document";
        r.case_notes = "Yes";
        r.created_by = "demo";
        r.created_date = "13/12/2026";
        r.created_at = "10:00";
        if (i % 10 == 3) r.deleted_by = "demo";
        bytes += encodeRecord(r);
    }
    return bytes;
}

const std::string& registerBytes() {
    static const std::string bytes = makeRegisterBytes();
    return bytes;
}

void writeRegister(const fs::path& folder) {
    fs::create_directories(folder);
    int fd = ::open((folder / "vantorwick.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string& bytes = registerBytes();
    for (std::size_t done = 0; done < bytes.size();) {
        done += static_cast<std::size_t>(::write(fd, bytes.data() + done, bytes.size() - done));
    }
    ::close(fd);
}

double secondsOf(auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The baseline: the whole file read sequentially in 256 KB blocks.
std::size_t rawRead(const fs::path& path) {
    std::vector<char> block(256 * 1024);
    int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t total = 0;
    for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) total += static_cast<std::size_t>(n);
    ::close(fd);
    return total;
}

// The baseline of the purge: a plain copy, flushed to disk as the purge's
// temporary file is.
void plainCopy(const fs::path& from, const fs::path& to) {
    std::vector<char> block(256 * 1024);
    int in = ::open(from.c_str(), O_RDONLY);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (ssize_t n; (n = ::read(in, block.data(), block.size())) > 0;) {
        benchmark::DoNotOptimize(::write(out, block.data(), static_cast<std::size_t>(n)));
    }
    ::fsync(out);
    ::close(in);
    ::close(out);
}

void report(benchmark::State& state, double subject, double baseline) {
    state.counters["subject_ms"] = benchmark::Counter(subject * 1000 / static_cast<double>(state.iterations()));
    state.counters["baseline_ms"] = benchmark::Counter(baseline * 1000 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = subject / baseline;
}

template <class Subject>
void againstRawRead(benchmark::State& state, Subject subject) {
    const fs::path folder = benchFolder() / "read";
    writeRegister(folder);
    CaseRegister reg(folder);
    double subjectTime = 0, baselineTime = 0;
    for (auto _ : state) {
        baselineTime += secondsOf([&] { benchmark::DoNotOptimize(rawRead(reg.path())); });
        const double t = secondsOf([&] { subject(reg); });
        subjectTime += t;
        state.SetIterationTime(t);
    }
    report(state, subjectTime, baselineTime);
}

void BM_ReadAllTitles(benchmark::State& state) {
    againstRawRead(state, [](const CaseRegister& reg) {
        auto titles = reg.readAllTitles();
        if (titles.size() != kRecords) std::abort();
        benchmark::DoNotOptimize(titles);
    });
}

void BM_OpenRecordsOfOneClient(benchmark::State& state) {
    againstRawRead(state, [](const CaseRegister& reg) {
        auto titles = reg.viewTitles(RecordView::Open, "Client 42", "REF42", "demo");
        benchmark::DoNotOptimize(titles);
    });
}

void BM_DuplicateCheckBeforeAppend(benchmark::State& state) {
    // A title and file name that are new: the whole register is read.
    againstRawRead(state, [](const CaseRegister& reg) {
        if (reg.findDuplicate("A new document", "new-document.pdf") != CreationRefusal::None) std::abort();
    });
}

void BM_RewriteOneRecord(benchmark::State& state) {
    const fs::path folder = benchFolder() / "rewrite";
    writeRegister(folder);
    CaseRegister reg(folder);
    CaseRecord record = reg.readOne(kRecords / 2);
    for (auto _ : state) {
        record.modified_by = "bench";
        reg.rewrite(kRecords / 2, record);
    }
}

void BM_PurgeDeletedRecords(benchmark::State& state) {
    const fs::path folder = benchFolder() / "purge";
    const fs::path copy = benchFolder() / "copy.dat";
    const FieldSpec& deletedBy = caseField(CaseField::deleted_by);
    double subjectTime = 0, baselineTime = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeRegister(folder);
        CaseRegister reg(folder);
        state.ResumeTiming();
        baselineTime += secondsOf([&] { plainCopy(reg.path(), copy); });
        const double t = secondsOf([&] {
            reg.replaceWhole("vantorwick.new", [&](char* record) { return readField(record, deletedBy).empty(); });
        });
        subjectTime += t;
        state.SetIterationTime(t);
    }
    report(state, subjectTime, baselineTime);
}

}  // namespace

BENCHMARK(BM_ReadAllTitles)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenRecordsOfOneClient)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DuplicateCheckBeforeAppend)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RewriteOneRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PurgeDeletedRecords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchFolder(), ignored);
    return 0;
}
