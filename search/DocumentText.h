#pragma once
// The text of a notes file or document for the keyword search (UTF-8):
// notes files, RTF and plain text through the notes reader, PDF through
// poppler, and what carries no text layer (PDF pages without text, PNG, JPEG
// and TIFF images) through text recognition (tesseract). The libraries' own
// messages are kept off the terminal: a file that cannot be read is reported
// once, by its caller, with the reason given here.

#include <filesystem>
#include <string>
#include <string_view>

#include "search/CaseIndex.h"

namespace vantor::search {

struct RecognitionOptions {
    // Tesseract's language names joined by '+', as "eng" or "eng+deu".
    std::string languages = "eng";
    int dotsPerInch = 300;  // the resolution PDF pages are rendered at
};

// A reader for CaseIndex. The text recogniser is started the first time a
// page needs it and kept for the thread, one per list of languages.
TextExtractor documentReader(RecognitionOptions options = {});

// The reader with the default options, usable as a TextExtractor or, given
// only a file, for its text alone.
struct DefaultDocumentReader {
    DocumentContent operator()(const std::filesystem::path& file, RefreshObserver& observer) const;
    std::string operator()(const std::filesystem::path& file) const;
};
inline constexpr DefaultDocumentReader documentText{};

// The recognition languages of the case in `workingFolder` (its setting),
// "eng" when unset or not a list of language names.
std::string recognitionLanguages(const std::filesystem::path& workingFolder);

// Whether `languages` is a list of language names only ("eng+deu"), which
// cannot name a file outside the recogniser's data folder.
bool isLanguageList(std::string_view languages);

}  // namespace vantor::search
