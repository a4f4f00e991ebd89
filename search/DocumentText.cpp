#include "search/DocumentText.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <memory>

#include "platform/Paths.h"
#include "richtext/Rtf.h"

namespace vantor::search {

namespace {

std::string pdfText(const std::filesystem::path& file) {
    std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(file.string()));
    if (!pdf || pdf->is_locked())
        return {};
    std::string text;
    for (int i = 0; i < pdf->pages(); ++i) {
        std::unique_ptr<poppler::page> page(pdf->create_page(i));
        if (!page)
            continue;
        const poppler::byte_array bytes = page->text().to_utf8();
        text.append(bytes.begin(), bytes.end());
        text += '\n';
    }
    return text;
}

}  // namespace

std::string documentText(const std::filesystem::path& file) {
    try {
        if (platform::upperCase(file.extension().string()) == ".PDF")
            return pdfText(file);
        return richtext::rtfToPlainText(
                   richtext::readNotesBytes(QString::fromStdString(file.string())))
            .toUtf8()
            .toStdString();
    } catch (const std::exception&) {
        return {};  // unreadable: the file is simply not found by its words
    }
}

}  // namespace vantor::search
