#pragma once
// File links as the notes hold them, made the same way by the main window's
// and the editor's Insert Link and by the client pages.

#include <QString>
#include <filesystem>

namespace vantor::app {

// A file link as notes hold it: "file:///" + path, every backslash turned
// into "/" and every blank into "%20" (a local path keeps its own leading
// slash: "file:///home/...").
QString fileLinkText(const QString& path);

// The link text of a file the user chose (a local path): the drive form
// "file:///R:/Case/Letter%201.pdf" for a file inside the product folder, so
// the link survives the drive being mounted elsewhere, else
// "file:///home/jo/Letter%201.pdf".
QString fileLinkOfLocalFile(const std::filesystem::path& file,
                            const std::filesystem::path& productFolder);

}  // namespace vantor::app
