// vantor-search [--limit N] FOLDER WORDS...: the keyword search from the
// command line (also reached as "vantor search"). One line per hit, best
// first: record number, title, where the hit is and the words around it,
// tab-separated, hits in [ ]. Every hit is printed unless --limit asks for
// fewer, and then stderr says "first N of M hits". Each document that could
// not be read is named once on stderr. Exit status 0 with hits, 1 without, 2
// on a usage or file error.
//
// FOLDER may be written as the system writes it ("r:\\"); drive R: in the
// paths its records store is $VANTORWICK_R when set, else FOLDER itself,
// wherever the command is run from.
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "search/CaseIndex.h"
#include "search/DocumentText.h"

namespace {

// One line of output: blanks for line breaks and tabs, control characters
// shown as \xHH so data cannot steer the terminal.
std::string oneLine(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string line;
    for (unsigned char c : text) {
        if (c == vantor::search::kHitStart)
            line += '[';
        else if (c == vantor::search::kHitEnd)
            line += ']';
        else if (c == '\n' || c == '\r' || c == '\t')
            line += ' ';
        else if (c < 0x20 || c == 0x7F)
            line += std::string("\\x") + digits[c >> 4] + digits[c & 15];
        else
            line += static_cast<char>(c);
    }
    return line;
}

std::string whereFound(const vantor::search::Hit& hit) {
    std::string place(vantor::search::placeName(hit.place));
    return hit.recognised ? place + " (recognised text)" : place;
}

// Progress on a terminal, one line rewritten; nothing when stderr is a file.
class TerminalProgress : public vantor::search::RefreshObserver {
public:
    void reading(int done, int total, const std::filesystem::path&) override {
        if (total >= 20 && (done % 10 == 0 || done + 1 == total))
            show("Reading " + std::to_string(done + 1) + " of " + std::to_string(total) + " files");
    }
    void recognising(const std::filesystem::path& file, int page, int pages) override {
        show("Recognising text in " + oneLine(file.filename().string()) + ", page " +
             std::to_string(page) + " of " + std::to_string(pages));
    }
    ~TerminalProgress() override {
        if (shown_)
            std::cerr << "\r\x1b[K" << std::flush;
    }

private:
    void show(const std::string& line) {
        if (!::isatty(2))
            return;
        std::cerr << "\r\x1b[K" << line << std::flush;
        shown_ = true;
    }
    bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    int limit = -1;
    if (argc > 1 && std::string_view(argv[1]) == "--limit") {
        const std::string_view number = argc > 2 ? argv[2] : "";
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), limit);
        if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
            limit < 0) {
            std::cerr << "vantor search: --limit takes a whole number of hits\n";
            return 2;
        }
        first = 3;
    }
    if (argc - first < 2) {
        std::cerr << "usage: vantor search [--limit N] FOLDER WORDS...\n";
        return 2;
    }
    std::string words;
    for (int i = first + 1; i < argc; ++i)
        words += std::string(i > first + 1 ? " " : "") + argv[i];
    try {
        const auto folder =
            vantor::platform::resolveSystemPath(argv[first], std::filesystem::current_path());
        const std::string languages = vantor::search::recognitionLanguages(folder);
        vantor::search::CaseIndex index(folder, vantor::search::documentReader({languages}));
        index.setRecognitionLanguages(languages);
        if (!index.notice().empty())
            std::cerr << "vantor search: " << index.notice() << '\n';
        {
            TerminalProgress progress;
            index.refresh(&progress);
        }
        for (const auto& unread : index.unreadableFiles())
            std::cerr << "vantor search: could not read " << oneLine(unread.file.string()) << ": "
                      << oneLine(unread.reason) << '\n';
        const auto hits = index.find(words, limit);
        for (const auto& hit : hits)
            std::cout << hit.recordNumber << '\t' << oneLine(hit.title) << '\t' << whereFound(hit)
                      << '\t' << oneLine(hit.context) << '\n';
        if (limit >= 0) {
            const int total = index.countHits(words);
            if (total > static_cast<int>(hits.size()))
                std::cerr << "vantor search: first " << hits.size() << " of " << total << " hits\n";
        }
        return hits.empty() ? 1 : 0;
    } catch (const std::exception& error) {
        std::cerr << "vantor search: " << error.what() << '\n';
        return 2;
    }
}
