#pragma once
// A fresh drive for each window test: a temporary folder that is both the
// working folder and the product folder (drive R:), with a test double
// installed for every outside thing the windows touch. Everything is put
// back when the drive goes.

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "app/shell/GateState.h"
#include "platform/Clock.h"
#include "testsupport/FixedClock.h"
#include "platform/FileAttributes.h"
#include "platform/Launcher.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/ScriptedPrompts.h"
#include "richtext/Sound.h"
#include "testsupport/RecordingSound.h"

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

}  // namespace vantor::app
