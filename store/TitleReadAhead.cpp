#include "store/TitleReadAhead.h"

#include <system_error>

#include "store/FileSystem.h"

namespace vantor::store {

TitleReadAhead::TitleReadAhead(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (!systemFileSystemInUse())
        return;
    try {
        titles_ = std::async(std::launch::async,
                             [folder = folder_] { return CaseRegister(folder).readAllTitles(); });
    } catch (const std::system_error&) {
        // No thread to be had: the caller reads the titles itself.
    }
}

TitleReadAhead::~TitleReadAhead() {
    if (titles_.valid())
        titles_.wait();
}

std::optional<TitleList> TitleReadAhead::take(const std::filesystem::path& folder) {
    if (!titles_.valid())
        return std::nullopt;
    std::future<TitleList> titles = std::move(titles_);
    if (folder != folder_)
        return std::nullopt;
    try {
        return titles.get();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace vantor::store
