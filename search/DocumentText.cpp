/*
 * Turns a notes file or document into UTF-8 search text, chosen by its extension: PDFs page by
 * page through poppler, images through tesseract, anything else through the notes reader and RTF
 * conversion. A Reading object gathers one file's content, tells the observer of each page it
 * recognises and checks before each one whether to stop. Recognisers are made on first use and
 * kept per thread and language list. Errors, reported or thrown, come back as the content's
 * failure rather than as exceptions.
 */
#include "search/DocumentText.h"

#include <leptonica/allheaders.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "platform/Paths.h"
#include "richtext/Rtf.h"
#include "store/WorkingFiles.h"

namespace vantor::search {

namespace fs = std::filesystem;

namespace {

// Poppler writes its complaints to stderr unless given a function for them.
// They are kept here, per thread, so the first becomes the file's reason.
thread_local std::string popplerComplaint;

// Keeps only the first message since pdf() last cleared it, so follow-on errors do not bury the
// cause.
void keepPopplerComplaint(const std::string& message, void*) {
    if (popplerComplaint.empty())
        popplerComplaint = message;
}

void silenceLibraries() {
    static std::once_flag once;
    // Once per process: poppler's messages go to keepPopplerComplaint and leptonica's are switched
    // off.
    std::call_once(once, [] {
        poppler::set_debug_error_function(keepPopplerComplaint, nullptr);
        setMsgSeverity(L_SEVERITY_NONE);
    });
}

std::string withComplaint(std::string reason) {
    // For example "the PDF has no pages" gains the first complaint in parentheses; with none it is
    // returned as it is.
    if (!popplerComplaint.empty())
        reason += " (" + popplerComplaint + ")";
    return reason;
}

// Tesseract for one thread and one list of languages.
class Recogniser {
public:
    explicit Recogniser(const std::string& languages) {
        api_.SetVariable("debug_file", "/dev/null");  // its notes, not ours to show
        // A failed start is recorded, not thrown; forThread keeps the object anyway, so that
        // thread never retries the same language list.
        if (api_.Init(nullptr, languages.c_str()) != 0)
            failure_ = "text recognition in \"" + languages +
                       "\" is not installed (the tesseract-ocr language packages)";
    }
    ~Recogniser() { api_.End(); }

    const std::string& failure() const { return failure_; }

    std::string text(Pix* image, int dotsPerInch) {
        api_.SetImage(image);
        if (dotsPerInch > 0)
            api_.SetSourceResolution(dotsPerInch);
        return take(api_.GetUTF8Text());
    }
    std::string text(const unsigned char* pixels, int width, int height, int bytesPerLine,
                     int dotsPerInch) {
        // One byte per pixel, so the buffer must be the gray8 render that recognisePdfPage checks
        // for.
        api_.SetImage(pixels, width, height, 1, bytesPerLine);
        api_.SetSourceResolution(dotsPerInch);
        return take(api_.GetUTF8Text());
    }

    static Recogniser& forThread(const std::string& languages) {
        // The thread_local map ends each recogniser, and so tesseract, when its thread exits.
        thread_local std::map<std::string, std::unique_ptr<Recogniser>> started;
        auto& recogniser = started[languages];
        if (!recogniser)
            recogniser = std::make_unique<Recogniser>(languages);
        return *recogniser;
    }

private:
    static std::string take(char* text) {
        std::string result = text ? text : "";
        delete[] text;
        return result;
    }
    tesseract::TessBaseAPI api_;
    std::string failure_;
};

// A page carries text when it shows a few letters or digits; a scanned page
// often carries none, or a stray mark.
bool carriesText(const std::string& text) {
    // Every byte of 0x80 or above counts, so a non-ASCII letter adds one per UTF-8 byte: "a."
    // gives 1 and counts as no text, "é1" gives 3.
    int letters = 0;
    for (unsigned char c : text)
        if (std::isalnum(c) || c >= 0x80)
            ++letters;
    return letters >= 3;
}

// Holds references to the file, observer and options, so it lives only within readDocument's call.
class Reading {
public:
    Reading(const fs::path& file, RefreshObserver& observer, const RecognitionOptions& options)
        : file_(file), observer_(observer), options_(options) {}

    DocumentContent pdf() {
        // Cleared first so withComplaint reports this file's trouble, not an earlier file's on
        // this thread.
        popplerComplaint.clear();
        std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(file_.string()));
        if (!pdf)
            return failed(withComplaint("not a PDF that can be read"));
        if (pdf->is_locked())
            return failed("the PDF is protected by a password");
        const int pages = pdf->pages();
        if (pages <= 0)
            return failed(withComplaint("the PDF has no pages"));
        // A page that cannot be made is skipped; a cancel seen by startRecognition ends the loop,
        // keeping the pages read so far.
        for (int i = 0; i < pages && !content_.cancelled; ++i) {
            std::unique_ptr<poppler::page> page(pdf->create_page(i));
            if (!page)
                continue;
            const poppler::byte_array bytes = page->text().to_utf8();
            std::string text(bytes.begin(), bytes.end());
            // Fewer than three letters or digits in the text layer marks a scan, and recognition's
            // text replaces the layer's.
            if (!carriesText(text))
                text = recognisePdfPage(*page, i, pages);
            append(text);
        }
        return content_;
    }

    DocumentContent image() {
        const std::string ext = platform::upperCase(file_.extension().string());
        int pages = 1;
        // Only TIFFs are counted; an unreadable count makes pages zero, which skips the loop and
        // fails below, while a file that cannot be opened keeps one page and fails in pixRead.
        if (ext == ".TIF" || ext == ".TIFF") {
            if (FILE* f = std::fopen(file_.c_str(), "rb")) {
                if (tiffGetCount(f, &pages) != 0)
                    pages = 0;
                std::fclose(f);
            }
        }
        for (int i = 0; i < pages && !content_.cancelled; ++i) {
            // A page that cannot be read drops earlier pages' text too, since failed() returns a
            // fresh content.
            Pix* image = pages > 1 ? pixReadTiff(file_.c_str(), i) : pixRead(file_.c_str());
            if (!image)
                return failed("not an image that can be read");
            Recogniser* recogniser = startRecognition(i, pages);
            if (recogniser) {
                // A missing or low resolution is taken as 300: 0 or 50 becomes 300, 72 stays 72.
                int dpi = std::max(pixGetXRes(image), 0);
                append(recogniser->text(image, dpi < 70 ? 300 : dpi));
            }
            pixDestroy(&image);
            if (!recogniser)
                break;
        }
        if (pages <= 0)
            return failed("not an image that can be read");
        return content_;
    }

private:
    std::string recognisePdfPage(const poppler::page& page, int index, int pages) {
        Recogniser* recogniser = startRecognition(index, pages);
        if (!recogniser)
            return {};
        poppler::page_renderer renderer;
        renderer.set_image_format(poppler::image::format_gray8);
        renderer.set_render_hint(poppler::page_renderer::antialiasing);
        renderer.set_render_hint(poppler::page_renderer::text_antialiasing);
        const poppler::image shot =
            renderer.render_page(&page, options_.dotsPerInch, options_.dotsPerInch);
        if (!shot.is_valid() || shot.format() != poppler::image::format_gray8)
            return {};
        return recogniser->text(reinterpret_cast<const unsigned char*>(shot.const_data()),
                                shot.width(), shot.height(), shot.bytes_per_row(),
                                options_.dotsPerInch);
    }

    // The recogniser, once the observer has been told; nothing when the user
    // stopped or recognition cannot start (the file's failure then says why).
    Recogniser* startRecognition(int index, int pages) {
        // Checked before every page recognition, so a long scan can be stopped between pages.
        if (observer_.cancelRequested()) {
            content_.cancelled = true;
            return nullptr;
        }
        Recogniser& recogniser = Recogniser::forThread(options_.languages);
        // In pdf() later pages still read their text layers, so the result can hold both text and
        // this failure.
        if (!recogniser.failure().empty()) {
            content_.failure = recogniser.failure();
            return nullptr;
        }
        observer_.recognising(file_, index + 1, pages);
        content_.recognised = true;
        return &recogniser;
    }

    void append(const std::string& text) {
        content_.text += text;
        // The newline keeps one page's last word from joining the next page's first, and is added
        // even for an empty page.
        content_.text += '\n';
    }

    DocumentContent failed(std::string reason) {
        // Text, recognised flag and cancel gathered so far are dropped.
        DocumentContent content;
        content.failure = std::move(reason);
        return content;
    }

    const fs::path& file_;
    RefreshObserver& observer_;
    const RecognitionOptions& options_;
    DocumentContent content_;
};

DocumentContent readDocument(const fs::path& file, RefreshObserver& observer,
                             const RecognitionOptions& options) {
    silenceLibraries();
    const std::string ext = platform::upperCase(file.extension().string());
    Reading reading(file, observer, options);
    try {
        if (ext == ".PDF")
            return reading.pdf();
        if (ext == ".PNG" || ext == ".JPG" || ext == ".JPEG" || ext == ".TIF" || ext == ".TIFF")
            return reading.image();
        // Every other extension, known or not, is read as notes: its bytes go through the RTF
        // converter and come back as UTF-8.
        DocumentContent content;
        content.text = richtext::rtfToPlainText(
                           richtext::readNotesBytes(QString::fromStdString(file.string())))
                           .toUtf8()
                           .toStdString();
        return content;
    } catch (const std::exception& error) {
        DocumentContent content;
        content.failure = error.what();
        return content;
    }
}

}  // namespace

TextExtractor documentReader(RecognitionOptions options) {
    // An invalid list falls back to "eng"; the options are captured by value, so each Reading
    // refers to the lambda's own copy.
    if (!isLanguageList(options.languages))
        options.languages = RecognitionOptions().languages;
    return [options](const fs::path& file, RefreshObserver& observer) {
        return readDocument(file, observer, options);
    };
}

DocumentContent DefaultDocumentReader::operator()(const fs::path& file,
                                                  RefreshObserver& observer) const {
    return readDocument(file, observer, RecognitionOptions());
}

std::string DefaultDocumentReader::operator()(const fs::path& file) const {
    // The base observer never cancels and ignores notices; any failure is dropped with the rest of
    // the content.
    RefreshObserver nobody;
    return readDocument(file, nobody, RecognitionOptions()).text;
}

bool isLanguageList(std::string_view languages) {
    // Names of letters, digits and '_' joined by single '+': "eng+deu" passes; "eng++deu", "+eng",
    // "eng+", "../eng" and anything over 200 characters fail.
    if (languages.empty() || languages.size() > 200)
        return false;
    bool nameStarted = false;
    for (char c : languages) {
        if (c == '+') {
            if (!nameStarted)
                return false;
            nameStarted = false;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            nameStarted = true;
        } else {
            return false;
        }
    }
    return nameStarted;
}

std::string recognitionLanguages(const fs::path& workingFolder) {
    std::string languages;
    try {
        languages = store::readSetting(workingFolder, store::Setting::RecognitionLanguages)
                        .value_or(std::string());
    } catch (const std::exception&) {
        languages.clear();  // an unreadable setting: the default
    }
    // A trailing newline or space is trimmed; leading whitespace is not, and makes the list
    // invalid, giving "eng".
    while (!languages.empty() && std::isspace(static_cast<unsigned char>(languages.back())))
        languages.pop_back();
    return isLanguageList(languages) ? languages : RecognitionOptions().languages;
}

}  // namespace vantor::search
