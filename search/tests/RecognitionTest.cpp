// Scanned documents: text recognised from PDF pages without text and from
// images, once per file, and the languages it is recognised in.
#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/TestSupport.h"
#include "search/CaseIndex.h"
#include "search/DocumentText.h"
#include "store/CaseRegister.h"
#include "store/WorkingFiles.h"

namespace vantor::search {
namespace {

namespace fs = std::filesystem;
using platform::test::TempFolder;
using platform::test::writeFile;

// A scan: black words on white, large and clear, with no text layer.
QImage scanOf(const QString& words) {
    QImage image(1600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(96);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, words);
    return image;
}

// A one-page PDF whose page is only the picture of the words.
void writeScannedPdf(const fs::path& file, const QString& words) {
    QPdfWriter pdf(QString::fromStdString(file.string()));
    pdf.setResolution(300);
    QPainter painter(&pdf);
    const QImage scan = scanOf(words);
    painter.drawImage(QRect(QPoint(0, 0), scan.size()), scan);
}

struct Recognised : RefreshObserver {
    std::vector<std::string> files;
    void recognising(const fs::path& file, int page, int pages) override {
        files.push_back(file.filename().string() + " " + std::to_string(page) + "/" +
                        std::to_string(pages));
    }
};

class RecognitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(drive / "Case");
        store::CaseRegister reg(drive.path());
        reg.createEmpty();
        add(reg, "Court order", "order.pdf");
        add(reg, "Photo of the notice", "notice.png");
        writeScannedPdf(drive / "Case/order.pdf", QStringLiteral("Quixotic harbour"));
        ASSERT_TRUE(scanOf(QStringLiteral("Zephyr quarrel"))
                        .save(QString::fromStdString((drive / "Case/notice.png").string())));
    }
    void add(const store::CaseRegister& reg, std::string title, std::string file) {
        store::CaseRecord r;
        r.title = std::move(title);
        r.client_name = "Smith";
        r.client_ref = "REF-1";
        r.status = "OPEN";
        r.file_name = std::move(file);
        r.file_path = "R:\\Case\\";
        r.file_type = "Document";
        r.case_notes = "No";
        reg.append(r);
    }

    TempFolder drive;
    platform::test::ScopedEnvironment productFolder{"VANTORWICK_R", drive.path().string()};
};

TEST_F(RecognitionTest, scannedPdfAndImageAreFoundOnceAndMarkedAsRecognised) {
    CaseIndex case_(drive.path(), documentReader());
    Recognised first;
    case_.refresh(&first);
    EXPECT_EQ(first.files, (std::vector<std::string>{"order.pdf 1/1", "notice.png 1/1"}));

    const auto order = case_.find("quixotic");
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0].recordNumber, 0);
    EXPECT_EQ(order[0].place, HitPlace::Document);
    EXPECT_TRUE(order[0].recognised);
    const auto notice = case_.find("zephyr");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].recordNumber, 1);
    EXPECT_TRUE(notice[0].recognised);
    EXPECT_TRUE(case_.unreadableFiles().empty());

    // The recognised text is kept: a second search recognises nothing.
    Recognised second;
    EXPECT_EQ(case_.refresh(&second).filesRead, 0);
    EXPECT_TRUE(second.files.empty());

    // The command line marks such hits.
    const std::string command =
        std::string(VANTOR_SEARCH_PROGRAM) + " '" + drive.path().string() + "' harbour 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    ::pclose(pipe);
    EXPECT_EQ(out.rfind("0\tCourt order\tdocument (recognised text)\t", 0), 0u) << out;
}

TEST_F(RecognitionTest, aLanguageThatIsNotInstalledIsTheFilesReason) {
    CaseIndex case_(drive.path(), documentReader({"zzq"}));
    case_.refresh();
    const auto unreadable = case_.unreadableFiles();
    ASSERT_EQ(unreadable.size(), 2u);
    EXPECT_NE(unreadable[0].reason.find("\"zzq\" is not installed"), std::string::npos)
        << unreadable[0].reason;
    EXPECT_TRUE(case_.find("quixotic").empty());
}

// The command line's output and error together, and its exit status.
std::string searchFromCommandLine(const fs::path& folder, const std::string& words,
                                  int& status) {
    const std::string command = std::string(VANTOR_SEARCH_PROGRAM) + " '" + folder.string() +
                                "' " + words + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    status = WEXITSTATUS(::pclose(pipe));
    return out;
}

// Recognised text is kept per language: a changed setting reads the scanned
// documents again, and only them.
TEST_F(RecognitionTest, aChangedLanguageSettingReadsScannedDocumentsAgain) {
    writeFile(drive / "Case/order.pdf.txt", "{\\rtf1\\ansi Typed notes on the order\\par}");
    const fs::path setting = drive / std::string(store::kRecognitionCfg);

    // A language that is not installed, then the one that is.
    writeFile(setting, "zzq");
    int status = -1;
    std::string out = searchFromCommandLine(drive.path(), "quixotic", status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("\"zzq\" is not installed"), std::string::npos) << out;
    writeFile(setting, "eng");
    out = searchFromCommandLine(drive.path(), "quixotic", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("could not read"), std::string::npos) << out;

    // Text recognised in one language is dropped when read in another.
    CaseIndex case_(drive.path(), documentReader({"zzq"}));
    case_.setRecognitionLanguages("zzq");
    const RefreshStats stats = case_.refresh();
    EXPECT_EQ(stats.filesRead, 2);  // the scans; the typed notes are kept
    EXPECT_TRUE(case_.find("quixotic").empty());
    EXPECT_EQ(case_.find("typed").size(), 1u);
    EXPECT_EQ(case_.unreadableFiles().size(), 2u);
    EXPECT_EQ(case_.refresh().filesRead, 0);  // once
}

TEST(RecognitionLanguagesTest, theSettingNamesLanguagesOnly) {
    struct Case {
        const char* line;
        const char* languages;
    } cases[] = {
        {"deu\r\n", "deu"},     {"eng+deu", "eng+deu"},
        {"chi_sim", "chi_sim"}, {"../../tmp/evil", "eng"},
        {"eng+", "eng"},        {"+eng", "eng"},
        {"eng deu", "eng"},     {"", "eng"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        writeFile(folder / std::string(store::kRecognitionCfg), c.line);
        EXPECT_EQ(recognitionLanguages(folder.path()), c.languages) << c.line;
    }
    TempFolder unset;
    EXPECT_EQ(recognitionLanguages(unset.path()), "eng");
}

}  // namespace
}  // namespace vantor::search

int main(int argc, char** argv) {
    // The fixtures are drawn off screen; no display is needed (nor listed
    // tests when the build asks for them).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
