#include "app/side/SearchWorker.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include "search/DocumentText.h"

namespace vantor::app {

// Passes the refresh's news to the window, a few times a second at most, and
// stops it when a newer search or cancel() has come.
class SearchWorker::Observer : public search::RefreshObserver {
public:
    Observer(SearchWorker& worker, int generation) : worker_(worker), generation_(generation) {
        clock_.start();
    }
    void lookingForFiles() override {
        send({SearchProgress::Stage::LookingForFiles, 0, 0, {}, 0, 0}, true);
    }
    void reading(int done, int total, const std::filesystem::path&) override {
        current_ = {SearchProgress::Stage::Reading, done, total, {}, 0, 0};
        send(current_, done == 0);
    }
    void recognising(const std::filesystem::path& file, int page, int pages) override {
        SearchProgress progress = current_;
        progress.recognising = file;
        progress.page = page;
        progress.pages = pages;
        send(progress, true);  // a page takes seconds: always worth saying
    }
    bool cancelRequested() const override { return worker_.generation_.load() != generation_; }

private:
    void send(const SearchProgress& progress, bool always) {
        if (!always && clock_.elapsed() < 80)
            return;
        clock_.restart();
        worker_.postProgress(generation_, progress);
    }
    SearchWorker& worker_;
    const int generation_;
    SearchProgress current_;
    QElapsedTimer clock_;
};

SearchWorker::SearchWorker(std::filesystem::path workingFolder, QObject* receiver,
                           ProgressHandler progress, OutcomeHandler done,
                           search::TextExtractor reader)
    : workingFolder_(std::move(workingFolder)),
      reader_(std::move(reader)),
      receiver_(receiver),
      progress_(std::move(progress)),
      done_(std::move(done)),
      jobs_(new QObject) {
    thread_.setObjectName(QStringLiteral("keyword search"));
    jobs_->moveToThread(&thread_);
    thread_.start(QThread::LowPriority);
}

SearchWorker::~SearchWorker() {
    ++generation_;
    thread_.quit();
    thread_.wait();
    delete jobs_;
    index_.reset();
}

void SearchWorker::start(std::string words) {
    const int generation = ++generation_;
    busy_ = true;
    QMetaObject::invokeMethod(
        jobs_, [this, generation, words = std::move(words)] { run(generation, words); },
        Qt::QueuedConnection);
}

void SearchWorker::cancel() {
    ++generation_;
    busy_ = false;
}

// Both run on the receiver's thread, and only for the current search: a
// stopped one's news is dropped.
void SearchWorker::postProgress(int generation, const SearchProgress& progress) {
    QMetaObject::invokeMethod(
        receiver_,
        [this, generation, progress] {
            if (generation == generation_.load())
                progress_(progress);
        },
        Qt::QueuedConnection);
}

void SearchWorker::postOutcome(int generation, SearchOutcome outcome) {
    QMetaObject::invokeMethod(
        receiver_,
        [this, generation, outcome = std::move(outcome)]() mutable {
            if (generation != generation_.load())
                return;
            busy_ = false;
            done_(outcome);
        },
        Qt::QueuedConnection);
}

void SearchWorker::run(int generation, const std::string& words) {
    if (generation != generation_.load())
        return;  // a newer search is queued behind this one
    SearchOutcome outcome;
    try {
        // The setting may have changed since the last search: the reader
        // follows it, and the index reads scanned pages again in it.
        const std::string languages = search::recognitionLanguages(workingFolder_);
        if (index_ && languages != languages_)
            index_.reset();
        if (!index_) {
            index_ = std::make_unique<search::CaseIndex>(
                workingFolder_, reader_ ? reader_ : search::documentReader({languages}));
            index_->setRecognitionLanguages(languages);
            languages_ = languages;
        }
        Observer observer(*this, generation);
        outcome.cancelled = index_->refresh(&observer).cancelled;
        if (!outcome.cancelled) {
            postProgress(generation, {SearchProgress::Stage::Searching, 0, 0, {}, 0, 0});
            const std::vector<search::Hit> hits = index_->find(words);
            outcome.hits = static_cast<int>(hits.size());
            outcome.records = search::groupByRecord(hits);
        }
        outcome.unreadable = index_->unreadableFiles();
        outcome.notice = index_->notice();
    } catch (...) {
        outcome.error = std::current_exception();
        index_.reset();  // opened again, or made again, by the next search
    }
    postOutcome(generation, std::move(outcome));
}

}  // namespace vantor::app
