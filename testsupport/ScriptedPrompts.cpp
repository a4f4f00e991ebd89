/*
 * Answers the program's prompts from queues a test fills beforehand, records every request, and
 * installs itself through setPrompts for its lifetime. Each kind of prompt takes the front of its
 * own queue. An empty queue reports the prompt as unscripted and returns a refusing default. Find
 * dialogs are ScriptedFind handles owned by the window: finds_ tracks all of them, and openFind_
 * holds the newest still open so pressFindNext can reach its callback.
 */
#include "testsupport/ScriptedPrompts.h"

#include <QPrinter>
#include <QtDebug>

namespace vantor::richtext {

namespace {
template <typename T>
T takeFront(std::deque<T>& queue) {
    T next = std::move(queue.front());
    queue.pop_front();
    return next;
}
}  // namespace

// Stands for the open find dialog; the window holds it as a real one.
class ScriptedPrompts::ScriptedFind : public FindDialogHandle {
public:
    ScriptedFind(ScriptedPrompts& owner, std::function<void(const FindRequest&)> onFindNext)
        : owner_(&owner), onFindNext_(std::move(onFindNext)) {
        // Registered so that the prompts' destructor can detach this handle if it outlives them.
        owner_->finds_.push_back(this);
    }
    ~ScriptedFind() override {
        // Closing first keeps openFind_ from pointing at a destroyed handle.
        close();
        if (owner_) {
            std::erase(owner_->finds_, this);
        }
    }

    void close() override {
        open_ = false;
        // Only this handle clears openFind_, so a newer dialog shown since stays the open one.
        if (owner_ && owner_->openFind_ == this) {
            owner_->openFind_ = nullptr;
        }
    }
    bool isOpen() const override { return open_; }
    void findNext(const FindRequest& request) { onFindNext_(request); }
    // The window may keep its handle after the test's prompts are gone.
    void forgetOwner() { owner_ = nullptr; }

private:
    // Becomes null once the prompts are destroyed, and every use checks it first.
    ScriptedPrompts* owner_;
    std::function<void(const FindRequest&)> onFindNext_;
    bool open_ = true;
};

ScriptedPrompts::ScriptedPrompts()
    : unscriptedHandler_([](const QString& what) {
          qWarning().noquote() << "ScriptedPrompts: unscripted prompt:" << what;
      }) {
    setPrompts(this);
}

ScriptedPrompts::~ScriptedPrompts() {
    // Handles may outlive the prompts, and clearing their owner keeps close and their destructor
    // from touching freed memory.
    for (ScriptedFind* find : finds_) {
        find->forgetOwner();
    }
    setPrompts(nullptr);
}

void ScriptedPrompts::answerPrint(bool accept, const QString& pdfPath) {
    prints_.push_back(PrintAnswer{accept, pdfPath});
}

bool ScriptedPrompts::findOpen() const {
    return openFind_ != nullptr;
}

void ScriptedPrompts::pressFindNext(const QString& text, bool matchCase, bool wholeWord) {
    if (!openFind_) {
        // With no find dialog open, the press is only reported and no callback runs.
        reportUnscripted("find next \"" + text + "\" with no find dialog open");
        return;
    }
    openFind_->findNext(FindRequest{text, matchCase, wholeWord});
}

void ScriptedPrompts::onUnscripted(std::function<void(const QString&)> handler) {
    unscriptedHandler_ = std::move(handler);
}

int ScriptedPrompts::unusedAnswers() const {
    // Any answer still waiting in a queue counts, so a nonzero result means the test scripted more
    // than was asked.
    return static_cast<int>(answers_.size() + files_.size() + folders_.size() + fonts_.size() +
                            prints_.size());
}

void ScriptedPrompts::reportUnscripted(const QString& what) {
    unscripted_.push_back(what);
    // The prompt stays recorded even if the handler was set to an empty function.
    if (unscriptedHandler_) {
        unscriptedHandler_(what);
    }
}

Answer ScriptedPrompts::ask(const Message& message) {
    messages_.push_back(message);
    if (answers_.empty()) {
        reportUnscripted("ask: " + message.text);
        // The fallback is Ok for an Ok-only message, No for Yes/No, and Cancel for any other set
        // of buttons.
        return message.buttons == Buttons::Ok      ? Answer::Ok
               : message.buttons == Buttons::YesNo ? Answer::No
                                                   : Answer::Cancel;
    }
    const Answer next = answers_.front();
    answers_.pop_front();
    return next;
}

std::optional<QString> ScriptedPrompts::openFileName(const FileDialogRequest& request) {
    openRequests_.push_back(request);
    if (files_.empty()) {
        reportUnscripted("open file: " + request.title);
        return std::nullopt;
    }
    return takeFront(files_);
}

std::optional<QString> ScriptedPrompts::saveFileName(const FileDialogRequest& request) {
    // Opening and saving share the files_ queue, so file names are used in call order whichever
    // dialog asks.
    saveRequests_.push_back(request);
    if (files_.empty()) {
        reportUnscripted("save file: " + request.title);
        return std::nullopt;
    }
    return takeFront(files_);
}

std::optional<QString> ScriptedPrompts::existingFolder(const FileDialogRequest& request) {
    folderRequests_.push_back(request);
    if (folders_.empty()) {
        reportUnscripted("folder: " + request.title);
        return std::nullopt;
    }
    return takeFront(folders_);
}

std::optional<QFont> ScriptedPrompts::chooseFont(const QFont& initial, QWidget*) {
    fontRequests_.push_back(initial);
    if (fonts_.empty()) {
        reportUnscripted("font: " + initial.family());
        return std::nullopt;
    }
    return takeFront(fonts_);
}

bool ScriptedPrompts::setUpPrinter(QPrinter& printer, QWidget*) {
    // Counted even when unscripted: print requests keep only a count.
    ++printRequests_;
    if (prints_.empty()) {
        reportUnscripted("print dialog");
        return false;
    }
    const PrintAnswer next = prints_.front();
    prints_.pop_front();
    // An accepted answer with a path sends the output to a PDF at that path. An accepted answer
    // with no path leaves the printer as it was.
    if (next.accept && !next.pdfPath.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(next.pdfPath);
    }
    return next.accept;
}

std::unique_ptr<FindDialogHandle> ScriptedPrompts::showFind(FindDialogRequest request) {
    findsShown_.push_back(FindShown{request.owner, request.topLeft, request.initialText});
    auto find = std::make_unique<ScriptedFind>(*this, std::move(request.onFindNext));
    // The newest dialog gets the presses, and an earlier handle still reports itself open.
    openFind_ = find.get();
    return find;
}

}  // namespace vantor::richtext
