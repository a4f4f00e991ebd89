#pragma once
// A fresh drive for each window test: a temporary folder that is both the
// working folder and the product folder (drive R:), with a test double
// installed for every outside thing the windows touch. Everything is put
// back when the drive goes.

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell/GateState.h"
#include "platform/Clock.h"
#include "platform/FileAttributes.h"
#include "platform/Launcher.h"
#include "richtext/Rtf.h"
#include "richtext/Sound.h"
#include "store/CaseRegister.h"
#include "testsupport/FixedClock.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingSound.h"
#include "testsupport/ScriptedPrompts.h"

namespace vantor::app {

class TestDrive {
public:
    explicit TestDrive(platform::LocalDateTime now = {2009, 3, 15, 14, 7, 9}) : clock(now) {
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        qputenv("VANTORWICK_R", dir_.path().toLocal8Bit());
        platform::setLauncher(&launcher);
        platform::setFileAttributes(&attributes);
        platform::setClock(&clock);
        // A box no test answered is a failure, not a silent Cancel.
        QTest::failOnWarning(QRegularExpression("unscripted prompt"));
    }
    ~TestDrive() {
        platform::setClock(nullptr);
        platform::setFileAttributes(nullptr);
        platform::setLauncher(nullptr);
        QDir::setCurrent(previousFolder_);
    }
    TestDrive(const TestDrive&) = delete;
    TestDrive& operator=(const TestDrive&) = delete;

    QString path() const { return dir_.path(); }
    std::filesystem::path folder() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
    QString previousFolder_;

public:
    richtext::ScriptedPrompts prompts;
    richtext::RecordingSound sound;
    platform::RecordingLauncher launcher;
    platform::MemoryFileAttributes attributes;
    platform::FixedClock clock;
};

// The gate's state as the main window reads it.
struct FakeGate : GateState {
    QString code = "jsmith";
    QString title = "Crown v Example";
    QString authorisationCode() const override { return code; }
    QString caseTitleText() const override { return title; }
};

// The child of that object name and type; the test stops when there is none.
template <class T>
T* control(const QObject& parent, const QString& name) {
    T* child = parent.findChild<T*>(name);
    if (child == nullptr) {
        qFatal("no control %s", qPrintable(name));
    }
    return child;
}

// An open record whose document lies in the test's own folder, the current
// one, without notes.
inline store::CaseRecord caseRecord(const std::string& client, const std::string& ref,
                                    const std::string& title, const std::string& fileName) {
    store::CaseRecord r;
    r.client_name = client;
    r.client_ref = ref;
    r.status = "OPEN";
    r.title = title;
    r.file_name = fileName;
    r.file_path = QDir::currentPath().toStdString() + "/";
    r.file_type = "Document";
    r.case_notes = "No";
    r.created_by = "anna-maria";
    r.created_date = "01/02/2020";
    r.created_at = "10:00";
    return r;
}

// The register of the folder holding exactly these records.
inline void writeRegister(const std::filesystem::path& folder,
                          const std::vector<store::CaseRecord>& records) {
    const store::CaseRegister reg(folder);
    reg.createEmpty();
    for (const store::CaseRecord& record : records) {
        reg.append(record);
    }
}

// Closes the next pop-up menu as soon as it is open, as the user does with
// Escape, so that a menu's own event loop does not hold the test.
inline void closeNextMenu(int attempts = 100) {
    QTimer::singleShot(5, [attempts] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->close();
        } else if (attempts > 1) {
            closeNextMenu(attempts - 1);
        }
    });
}

// A file's bytes; empty when it cannot be read.
inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A file's bytes, or "<none>" when there is no such file: a failed command
// must neither change a file nor leave one behind.
inline std::string bytesOrNothing(const std::filesystem::path& path) {
    return std::filesystem::exists(path) ? fileBytes(path) : std::string("<none>");
}

// The text of an RTF notes file as the notes control shows it.
inline QString notesText(const std::filesystem::path& path) {
    QTextDocument document;
    richtext::loadRtfFile(QString::fromStdString(path.string()), document);
    return document.toPlainText();
}

}  // namespace vantor::app
