/*
 * TempFolder owns a uniquely named folder and deletes it with its contents when it goes out of
 * scope. ScopedEnvironment records a variable's earlier value and restores or unsets it when it
 * goes. Neither can be copied, so exactly one object cleans up each folder or variable. The file
 * helpers create missing parent folders first.
 */
#pragma once
// Small helpers shared by the platform tests: a private temporary folder and
// environment variables that are put back when the test ends.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace vantor::platform::test {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the XXXXXX in place, so it needs the writable copy.
        std::string pattern = (fs::temp_directory_path() / "vantor-platform-XXXXXX").string();
        path_ = fs::path(::mkdtemp(pattern.data()));
    }
    ~TempFolder() {
        std::error_code ignored;
        // Owner rights come back first so a test that narrowed them cannot block removal; the
        // error_code forms keep the destructor from throwing.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(std::string_view name) const { return path_ / name; }

private:
    fs::path path_;
};

class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value)
        : name_(std::move(name)) {
        // Only a set variable is remembered; one that was unset is unset again at the end.
        if (const char* old = ::getenv(name_.c_str()))
            old_ = old;
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the caller goes on.
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeScript(const fs::path& file, const std::string& body) {
    writeFile(file, "#!/bin/sh\n" + body);
    // Mode becomes 0744, enough for the owner to run the script.
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Started programs run on their own; a test waits (up to a generous limit)
// for the trace they leave.
inline bool waitForFile(const fs::path& file) {
    // 500 tries 20 ms apart: about ten seconds at most.
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(file))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace vantor::platform::test
