// Text recognition of scanned pages, measured beside Debian's `tesseract`
// program run on the same image in the same run:
//   image:    a 300 dpi A4 page (PNG) read through the search's reader, per page
//   program:  `tesseract page.png -` on that file, per page (the baseline)
//   pdf/N:    a PDF of N such pages without text, rendered and recognised,
//             per page (N = 1 and 4: the cost grows with the pages alone)

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "search/DocumentText.h"

using namespace vantor;

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path f = [] {
        fs::path p = fs::temp_directory_path() / "vantor-recognition-bench";
        fs::create_directories(p);
        return p;
    }();
    return f;
}

// An A4 page at 300 dpi: a letter of some thirty lines in a 12 pt face.
QImage letterPage() {
    QImage page(2480, 3508, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(50);
    painter.setFont(font);
    const QString line = QStringLiteral(
        "The tribunal adjourned the hearing until the landlord produced the invoices %1.");
    for (int i = 0; i < 30; ++i)
        painter.drawText(200, 300 + i * 95, line.arg(i));
    return page;
}

const fs::path& pngPage() {
    static const fs::path file = [] {
        fs::path f = folder() / "page.png";
        letterPage().save(QString::fromStdString(f.string()));
        return f;
    }();
    return file;
}

fs::path pdfOf(int pages) {
    const fs::path file = folder() / ("scan" + std::to_string(pages) + ".pdf");
    if (fs::exists(file))
        return file;
    QPdfWriter pdf(QString::fromStdString(file.string()));
    pdf.setResolution(300);
    QPainter painter(&pdf);
    const QImage page = letterPage();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            pdf.newPage();
        painter.drawImage(QRect(0, 0, 2480, 3508), page);
    }
    return file;
}

void countWords(benchmark::State& state, const std::string& text) {
    state.counters["chars"] = static_cast<double>(text.size());
    if (text.find("tribunal") == std::string::npos)
        state.SkipWithError("the page's words were not recognised");
}

void BM_RecogniseImagePage(benchmark::State& state) {
    const auto reader = search::documentReader();
    search::RefreshObserver nobody;
    std::string text;
    for (auto _ : state)
        text = reader(pngPage(), nobody).text;
    countWords(state, text);
    state.SetLabel("per page");
}

void BM_TesseractProgramBaseline(benchmark::State& state) {
    const fs::path out = folder() / "program";
    const std::string command =
        "tesseract '" + pngPage().string() + "' '" + out.string() + "' >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("tesseract could not be run");
    }
    state.SetLabel("per page");
}

void BM_RecognisePdfPages(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const fs::path file = pdfOf(pages);
    const auto reader = search::documentReader();
    search::RefreshObserver nobody;
    std::string text;
    for (auto _ : state)
        text = reader(file, nobody).text;
    countWords(state, text);
    state.counters["s_per_page"] = benchmark::Counter(
        static_cast<double>(pages),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_RecogniseImagePage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TesseractProgramBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecognisePdfPages)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    // The fixtures are drawn off screen; no display is needed (nor listed
    // tests when the build asks for them).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
