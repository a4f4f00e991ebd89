/*
 * Builds the two error types, composing each what() text from the same parts the accessors return
 * one by one.
 */
#include "platform/Errors.h"

#include <cstring>

namespace vantor {

// The base message is composed from the parameters before the members move them away, since the
// base class is initialised first.
FileError::FileError(std::string operation, std::filesystem::path path, std::string reason)
    : std::runtime_error(operation + " " + path.string() + ": " + reason),
      operation_(std::move(operation)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

FileError FileError::fromErrno(std::string operation, std::filesystem::path path, int err) {
    FileError error(std::move(operation), std::move(path), std::strerror(err));
    // Set after construction, so errors built directly keep errorNumber 0.
    error.errorNumber_ = err;
    return error;
}

ConversionError::ConversionError(std::string value, std::filesystem::path path)
    : std::runtime_error("'" + value + "' is not a valid integer value in " + path.string()),
      value_(std::move(value)),
      path_(std::move(path)) {}

}  // namespace vantor
