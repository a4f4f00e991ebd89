#pragma once
// The prompt service of tests: answers are queued before the command runs,
// and every box and dialog shown is recorded for the test to read. A prompt
// with no queued answer never blocks: it is recorded as unscripted, answers
// the cautious way (Cancel, no file, no font, no printing) and calls the
// unscripted handler, which by default prints a warning naming the prompt.
// QtTest users make that a failure with
//   QTest::failOnWarning(QRegularExpression("unscripted prompt"));
// GoogleTest users with onUnscripted([](const QString& w) { ADD_FAILURE() << ...; }).

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "richtext/Prompts.h"

namespace vantor::richtext {

class ScriptedPrompts : public PromptService {
public:
    // Installs itself as the service for its lifetime.
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // Queued answers, used in order.
    void answer(Answer next) { answers_.push_back(next); }
    void chooseFile(std::optional<QString> path) { files_.push_back(std::move(path)); }
    void chooseFolder(std::optional<QString> path) { folders_.push_back(std::move(path)); }
    void chooseFontAnswer(std::optional<QFont> font) { fonts_.push_back(std::move(font)); }
    // OK in the print dialog sends the job to `pdfPath`; Cancel when not accepted.
    void answerPrint(bool accept, const QString& pdfPath = {});

    // What was shown, in order.
    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<FileDialogRequest>& openRequests() const { return openRequests_; }
    const std::vector<FileDialogRequest>& saveRequests() const { return saveRequests_; }
    const std::vector<FileDialogRequest>& folderRequests() const { return folderRequests_; }
    const std::vector<QFont>& fontRequests() const { return fontRequests_; }
    int printRequests() const { return printRequests_; }
    struct FindShown {
        QWidget* owner = nullptr;
        std::optional<QPoint> topLeft;
        QString initialText;
    };
    const std::vector<FindShown>& findsShown() const { return findsShown_; }

    // The find dialog shown last, as the user sees it.
    bool findOpen() const;
    // Presses "Find Next" in the open find dialog; an unscripted prompt when none is open.
    void pressFindNext(const QString& text, bool matchCase = false, bool wholeWord = false);

    // Prompts that had no queued answer, described ("ask: Do You ...").
    const std::vector<QString>& unscripted() const { return unscripted_; }
    void onUnscripted(std::function<void(const QString& what)> handler);
    // Answers queued but never used.
    int unusedAnswers() const;

    Answer ask(const Message& message) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    std::optional<QString> existingFolder(const FileDialogRequest& request) override;
    std::optional<QFont> chooseFont(const QFont& initial, QWidget* parent) override;
    bool setUpPrinter(QPrinter& printer, QWidget* parent) override;
    std::unique_ptr<FindDialogHandle> showFind(FindDialogRequest request) override;

private:
    class ScriptedFind;
    struct PrintAnswer {
        bool accept = false;
        QString pdfPath;
    };
    void reportUnscripted(const QString& what);

    std::deque<Answer> answers_;
    std::deque<std::optional<QString>> files_;
    std::deque<std::optional<QString>> folders_;
    std::deque<std::optional<QFont>> fonts_;
    std::deque<PrintAnswer> prints_;

    std::vector<Message> messages_;
    std::vector<FileDialogRequest> openRequests_;
    std::vector<FileDialogRequest> saveRequests_;
    std::vector<FileDialogRequest> folderRequests_;
    std::vector<QFont> fontRequests_;
    int printRequests_ = 0;
    std::vector<FindShown> findsShown_;
    ScriptedFind* openFind_ = nullptr;
    std::vector<ScriptedFind*> finds_;
    std::vector<QString> unscripted_;
    std::function<void(const QString&)> unscriptedHandler_;
};

}  // namespace vantor::richtext
