#pragma once
// The two errors a command can stop with. The top-level handler of each
// program reports them in one box; commands stay straight-line code.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vantor {

// A file could not be opened, read, written, renamed or deleted.
// what() reads: "<operation> <path>: <reason>".
class FileError : public std::runtime_error {
public:
    FileError(std::string operation, std::filesystem::path path, std::string reason);

    const std::string& operation() const { return operation_; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& reason() const { return reason_; }
    // The system's error number, 0 when the error did not come from one.
    int errorNumber() const { return errorNumber_; }

    // The error for errno as the system reports it.
    static FileError fromErrno(std::string operation, std::filesystem::path path, int err);

private:
    std::string operation_;
    std::filesystem::path path_;
    std::string reason_;
    int errorNumber_ = 0;
};

// A value read from a file could not be converted (a rate that is not a
// whole number). what() reads: "'<value>' is not a valid integer value in <path>".
class ConversionError : public std::runtime_error {
public:
    ConversionError(std::string value, std::filesystem::path path);

    const std::string& value() const { return value_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::string value_;
    std::filesystem::path path_;
};

}  // namespace vantor
