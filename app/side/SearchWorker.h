#pragma once
// The keyword search's work, off the window's thread: bringing the case's
// index up to date (which may read and recognise thousands of files) and
// running the query. One search at a time; a new one or cancel() stops the
// one under way between two files or pages, keeping what it has read.

#include <QObject>
#include <QThread>
#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/CaseIndex.h"
#include "search/RecordHits.h"

namespace vantor::app {

struct SearchProgress {
    enum class Stage { LookingForFiles, Reading, Searching };
    Stage stage = Stage::LookingForFiles;
    int done = 0;  // files read so far
    int total = 0;
    std::filesystem::path recognising;  // the file whose page is being recognised
    int page = 0, pages = 0;
};

struct SearchOutcome {
    std::vector<search::RecordHits> records;  // best first
    int hits = 0;
    std::vector<search::UnreadableFile> unreadable;
    std::string notice;  // where the index is kept, or that it was made again
    bool cancelled = false;
    std::exception_ptr error;  // what stopped it, rethrown where it is reported
};

class SearchWorker {
public:
    using ProgressHandler = std::function<void(const SearchProgress&)>;
    using OutcomeHandler = std::function<void(SearchOutcome&)>;

    // The handlers run on the thread of `receiver`, only for the search
    // that is current when they arrive. Files are read by `reader`, by default
    // the document reader in the case's recognition languages.
    SearchWorker(std::filesystem::path workingFolder, QObject* receiver, ProgressHandler progress,
                 OutcomeHandler done, search::TextExtractor reader = {});
    ~SearchWorker();  // stops the search under way and waits for it
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    void start(std::string words);
    void cancel();
    bool busy() const { return busy_; }

private:
    class Observer;
    void run(int generation, const std::string& words);
    void postProgress(int generation, const SearchProgress& progress);
    void postOutcome(int generation, SearchOutcome outcome);

    std::filesystem::path workingFolder_;
    search::TextExtractor reader_;
    QObject* receiver_;
    ProgressHandler progress_;
    OutcomeHandler done_;
    std::atomic<int> generation_{0};
    bool busy_ = false;                         // on the receiver's thread
    std::unique_ptr<search::CaseIndex> index_;  // used on the worker thread only
    std::string languages_;                     // the index's recognition languages
    QThread thread_;
    QObject* jobs_;  // lives on thread_
};

}  // namespace vantor::app
