#pragma once
// The ways the window tests make a write of the case folder fail, and what
// they compare before and after: every file of the folder, byte for byte.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "richtext/Prompts.h"
#include "store/FolderLock.h"
#include "store/tests/StoreTestSupport.h"

namespace vantor::app {

enum class WriteFault {
    DiskFull,     // the first write stops part-way with ENOSPC, later ones succeed
    LockHeld,     // another program holds the folder's lock
    RenameFails,  // a whole-file replacement cannot put its new file in place
};

inline const char* faultName(WriteFault fault) {
    switch (fault) {
        case WriteFault::DiskFull:
            return "disk full";
        case WriteFault::LockHeld:
            return "lock held";
        case WriteFault::RenameFails:
            return "rename fails";
    }
    return "";
}

// The fault, in force from construction until destruction.
class InjectedWriteFault {
public:
    InjectedWriteFault(WriteFault fault, const std::filesystem::path& folder) : fault_(fault) {
        switch (fault) {
            case WriteFault::DiskFull:
                faulty_.emplace();
                faulty_->failOnceAfterBytes(10);
                break;
            case WriteFault::RenameFails:
                faulty_.emplace();
                faulty_->failRenames();
                break;
            case WriteFault::LockHeld:
                // Short, so that the test does not wait the whole few seconds.
                store::setFolderLockWait(std::chrono::milliseconds(200));
                other_.emplace(folder);
                break;
        }
    }
    ~InjectedWriteFault() {
        if (fault_ == WriteFault::LockHeld) {
            other_.reset();
            store::setFolderLockWait(std::chrono::milliseconds(5000));
        }
    }
    InjectedWriteFault(const InjectedWriteFault&) = delete;
    InjectedWriteFault& operator=(const InjectedWriteFault&) = delete;

    // What the report must name: the file being written (or its temporary
    // copy, which a whole-file replacement names after it), or, when the lock
    // could not be had, the folder's lock file.
    QString named(const std::filesystem::path& file) const {
        if (fault_ == WriteFault::LockHeld)
            return QString::fromStdString(std::string(store::kFolderLockFileName));
        return QString::fromStdString(file.stem().string());
    }

private:
    WriteFault fault_;
    std::optional<store::testing::FaultyFileSystem> faulty_;
    std::optional<store::testing::HeldLock> other_;
};

// Every file of the folder (the lock file aside) with its bytes.
inline std::map<std::string, std::string> folderFiles(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != store::kFolderLockFileName)
            files[name] = store::testing::readBytes(entry.path());
    }
    return files;
}

// What a window shows, control by control: texts of edits, labels and
// buttons, which buttons are enabled, the rows of lists and which is current,
// and whether it is on the screen.
inline QStringList shownState(const QWidget& window) {
    QStringList shown{QStringLiteral("visible=%1").arg(window.isVisible())};
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>())
        shown << edit->objectName() + "=" + edit->text();
    for (const QTextEdit* edit : window.findChildren<QTextEdit*>())
        shown << edit->objectName() + "=" + edit->toPlainText();
    for (const QLabel* label : window.findChildren<QLabel*>())
        shown << label->objectName() + "=" + label->text();
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        shown << QStringLiteral("%1=%2 enabled=%3")
                     .arg(button->objectName(), button->text())
                     .arg(button->isEnabled());
    for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        QStringList rows;
        for (int row = 0; view->model() && row < view->model()->rowCount(); ++row)
            rows << view->model()->index(row, 0).data().toString();
        shown << QStringLiteral("%1=[%2] current=%3")
                     .arg(view->objectName(), rows.join(u'|'))
                     .arg(view->currentIndex().row());
    }
    return shown;
}

// What is wrong with the boxes a failed command showed: empty when there were
// `count` of them and the last is an error naming `file`.
inline QString failureToldWrongly(const std::vector<richtext::Message>& told, std::size_t count,
                                  const QString& file) {
    if (told.size() != count)
        return QStringLiteral("%1 boxes shown, %2 expected").arg(told.size()).arg(count);
    if (told.back().icon != richtext::Icon::Error)
        return QStringLiteral("not an error box: ") + told.back().text;
    if (!told.back().text.contains(file))
        return QStringLiteral("%1 not named in: %2").arg(file, told.back().text);
    return {};
}

// The event loop still runs events after a failed command.
inline bool eventLoopRuns() {
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    for (int i = 0; i < 100 && !ran; ++i)
        QTest::qWait(10);
    return ran;
}

}  // namespace vantor::app
