// vantor-search FOLDER WORDS...: the keyword search from the command line
// (also reached as "vantor search"). One line per hit: record number, title,
// where the hit is and the words around it, tab-separated, hits in [ ].
// Exit status 0 with hits, 1 without, 2 on a usage or file error.
//
// FOLDER may be written as the system writes it ("r:\\"); drive R: in the
// paths its records store is $VANTORWICK_R when set, else FOLDER itself,
// wherever the command is run from.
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: vantor search FOLDER WORDS...\n";
        return 2;
    }
    std::string words;
    for (int i = 2; i < argc; ++i)
        words += std::string(i > 2 ? " " : "") + argv[i];
    try {
        const auto folder =
            vantor::platform::resolveSystemPath(argv[1], std::filesystem::current_path());
        vantor::search::CaseIndex index(folder, vantor::search::documentText);
        if (!index.notice().empty())
            std::cerr << "vantor search: " << index.notice() << '\n';
        index.refresh();
        const auto hits = index.find(words);
        for (const auto& hit : hits)
            std::cout << hit.recordNumber << '\t' << oneLine(hit.title) << '\t'
                      << vantor::search::placeName(hit.place) << '\t' << oneLine(hit.context)
                      << '\n';
        return hits.empty() ? 1 : 0;
    } catch (const std::exception& error) {
        std::cerr << "vantor search: " << error.what() << '\n';
        return 2;
    }
}
