#pragma once
// The removal of one client's closed records, without a window: their
// documents and notes files, their entries in the register, and on request
// every HTML page of the working folder. A record is the client's when its
// client name and reference both equal the shown ones exactly; it is closed
// when it has a closed stamp.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "store/Records.h"

namespace vantor::app {

bool isClosedRecordOf(const store::CaseRecord& record, std::string_view clientName,
                      std::string_view clientRef);

// Deletes the documents (not of dummy records) and notes files of the
// client's closed records, telling `onRecord` each record's file name first.
// Missing or undeletable files are passed over, as the system does. With a
// `backup` folder, each file is first copied into it (DeletedFilesBackup.h),
// and one that cannot be copied is left in place. Returns how many records
// were visited. A missing register throws FileError.
std::size_t deleteClosedRecordFiles(const std::filesystem::path& folder,
                                    std::string_view clientName, std::string_view clientRef,
                                    const std::function<void(const std::string&)>& onRecord,
                                    const std::filesystem::path& backup = {});

// Rewrites the register without the client's closed records (through the
// temporary register vantorwick.ndl), keeping the others in their order.
void dropClosedRecords(const std::filesystem::path& folder, std::string_view clientName,
                       std::string_view clientRef);

// The base folder as the system writes it in Shredd_Files.bat: "R:\" for the
// product folder, else the local folder with a trailing '/'.
std::string baseFolderText(const std::filesystem::path& folder);

// Rewrites Shredd_Files.bat with its one line "del " + base + "*.html" (for a
// Windows machine), then deletes the HTML pages itself, as the batch file
// would: every regular file of the folder whose name ends in ".html",
// ignoring letter case. Returns how many pages were deleted.
std::size_t deleteHtmlPages(const std::filesystem::path& folder);

}  // namespace vantor::app
