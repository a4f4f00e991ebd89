#include "store/TitleReadAhead.h"

#include <system_error>

#include "store/FileSystem.h"

namespace vantor::store {

TitleReadAhead::TitleReadAhead(std::filesystem::path folder, std::function<void()> whenDone)
    : folder_(std::move(folder)) {
    if (!systemFileSystemInUse())
        return;
    const CaseRegister reg(folder_);
    try {
        expected_ = reg.count();
    } catch (const std::exception&) {
        return;  // nothing to read ahead: the caller's own read tells why
    }
    try {
        titles_ = std::async(std::launch::async, [reg, whenDone = std::move(whenDone)] {
            // Told as the read ends, on every way out; the result is in place a
            // moment later, and take() waits for it.
            struct Notify {
                const std::function<void()>& done;
                ~Notify() {
                    if (done)
                        done();
                }
            } notify{whenDone};
            return reg.readAllTitles();
        });
    } catch (const std::system_error&) {
        expected_ = 0;  // no thread to be had: the caller reads the titles itself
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
