// One door to the disk: outside the store, no source opens a file for
// writing itself. Every write of a case's files goes through the store's
// writer (lock, exclusive temporary, flush, rename, folder flush), so that
// the next writer cannot forget a step. The few writes that are no file of a
// case are listed here with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Ways C++, POSIX and Qt open, create, empty or replace a file.
const std::regex& writingCall() {
    static const std::regex pattern(
        R"(OpenMode::(Truncate|CreateReadWrite|ReadWrite|CreateNew)|std::o?fstream|)"
        R"(QIODevice::(WriteOnly|ReadWrite|Append)|QSaveFile|)"
        R"(\bfopen\s*\([^;]*,\s*"[^"]*[wa+][^"]*"\s*\)|)"  // fopen for writing, not "rb"
        R"(\bO_(WRONLY|RDWR|CREAT|TRUNC)\b|copy_file\s*\(|QFile::copy|QFile::rename|)"
        R"(std::rename|fs::rename|resize_file|ftruncate)");
    return pattern;
}

// file (from the source root) → why its writing is no case file's.
const std::map<std::string, std::string>& allowed() {
    static const std::map<std::string, std::string> files = {
        {"platform/Launcher.cpp", "/dev/null as a started program's standard streams"},
        {"richtext/rtf/RtfWriter.cpp", "a picture encoded into memory (QBuffer)"},
        {"richtext/Speech.cpp", "the speech log a tester names in the environment"},
    };
    return files;
}

bool skipped(const fs::path& relative) {
    const std::string first = relative.begin()->string();
    if (first == "store" || first == "bench" || first == "testsupport" ||
        first.starts_with("build") || first.starts_with("."))
        return true;
    for (const auto& part : relative)
        if (part == "tests" || part == "fuzz")
            return true;
    return false;
}

TEST(OneDoorTest, nothingOutsideTheStoreOpensAFileForWriting) {
    const fs::path root = VANTOR_SOURCE_DIR;
    std::set<std::string> offenders;
    std::size_t scanned = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        if (it->is_directory() && skipped(relative)) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string extension = it->path().extension().string();
        if (!it->is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        ++scanned;
        std::ifstream in(it->path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (std::regex_search(line, writingCall()) && !allowed().contains(relative.string()))
                offenders.insert(relative.string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    EXPECT_GT(scanned, 50u) << "the sources were not found under " << root;
    for (const auto& offender : offenders)
        ADD_FAILURE() << "writes a file itself; use the store's writer: " << offender;
}

}  // namespace
