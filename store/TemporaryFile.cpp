#include "store/TemporaryFile.h"

#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "platform/Errors.h"

namespace vantor::store {

TemporaryFile::TemporaryFile(const std::filesystem::path& folder, std::string_view baseName) {
    static std::random_device random;
    for (int attempt = 0;; ++attempt) {
        path_ = folder / (std::string(baseName) + "." + std::to_string(::getpid()) + "." +
                          std::to_string(random()));
        try {
            file_ = fileSystem().open(path_, OpenMode::CreateNew);
            return;
        } catch (const FileError& e) {
            // Someone took the name, perhaps with a link: take another.
            if (e.errorNumber() != EEXIST || attempt >= 8)
                throw;
        }
    }
}

TemporaryFile::~TemporaryFile() {
    file_.reset();
    if (kept_)
        return;
    try {
        fileSystem().remove(path_);
    } catch (const FileError&) {
    }
}

void replaceWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    FileSystem& files = fileSystem();
    const std::filesystem::path folder = path.parent_path();
    try {
        TemporaryFile temp(folder, path.filename().string());
        temp.file().writeAt(0, bytes.data(), bytes.size());
        if (const auto old = files.status(path))
            temp.file().takeModeAndOwner(*old);
        temp.file().sync();
        temp.close();
        files.rename(temp.path(), path);
        temp.keep();
    } catch (const FileError& e) {
        // The user saved this file: name it, not the temporary one.
        FileError named(e.operation() == "write" ? "write" : "save", path, e.reason());
        throw named;
    }
    files.syncFolder(folder);
}

}  // namespace vantor::store
