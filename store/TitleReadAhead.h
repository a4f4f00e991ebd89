#pragma once
// The register's titles read on a worker thread while a window is still being
// built, taken where the list is first filled. Only a read that succeeded is
// handed over: anything else is read again on the caller's thread, so that a
// failure is reported there, as by any other read.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>

#include "store/CaseRegister.h"

namespace vantor::store {

class TitleReadAhead {
public:
    // Starts reading the register in `folder`; `whenDone`, when given, runs
    // on the worker thread as the read ends, whatever its outcome. Nothing is
    // started while a test's file system stands in for the system's: the
    // test doubles serve one thread.
    explicit TitleReadAhead(std::filesystem::path folder, std::function<void()> whenDone = {});
    // Waits for the worker when its titles were never taken.
    ~TitleReadAhead();
    TitleReadAhead(const TitleReadAhead&) = delete;
    TitleReadAhead& operator=(const TitleReadAhead&) = delete;

    // Whether a read is under way or done and not yet taken.
    bool started() const { return titles_.valid(); }
    // The register's whole records as the read began; 0 when not started.
    std::size_t expectedTitles() const { return expected_; }
    // The titles, once, when the read was made for `folder` and succeeded.
    std::optional<TitleList> take(const std::filesystem::path& folder);

private:
    std::filesystem::path folder_;
    std::size_t expected_ = 0;
    std::future<TitleList> titles_;
};

}  // namespace vantor::store
