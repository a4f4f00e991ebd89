/*
 * A window with one button per entry of resetActions(), coloured by action, each calling run with
 * its action. run asks for confirmation with the backup note, backs up the data files, then either
 * runs the action's outside purge program or resets the data files itself, and finally starts the
 * restart program and ends this one. A purge program that fails or cannot start brings the window
 * back with a message and leaves the program running.
 */
#include "app/admin/DatabaseResetWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/admin/AdminSupport.h"
#include "app/shell/AccessGate.h"
#include "platform/ProgramRun.h"
#include "richtext/Prompts.h"

namespace vantor::app {

namespace {

// Red for RemoveClosed and ResetAmendments, blue for ResetReminders, purple for ResetClients; any
// other action gets an empty style sheet and the default look.
QString buttonColour(ResetAction action) {
    switch (action) {
        case ResetAction::RemoveClosed:
        case ResetAction::ResetAmendments:
            return QStringLiteral("color: red;");
        case ResetAction::ResetReminders:
            return QStringLiteral("color: blue;");
        case ResetAction::ResetClients:
            return QStringLiteral("color: purple;");
        default:
            return {};
    }
}

}  // namespace

DatabaseResetWindow::DatabaseResetWindow(std::function<void()> endProgram, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      endProgram_(std::move(endProgram)) {
    setObjectName(QStringLiteral("DataBase_Reset_Form1"));
    setWindowTitle(QStringLiteral("DataBase Reset"));
    auto* layout = new QVBoxLayout(this);
    for (const ResetActionInfo& info : resetActions()) {
        auto* button = new QPushButton(QString::fromUtf8(info.caption), this);
        button->setObjectName(QLatin1String(info.buttonName));
        button->setStyleSheet(buttonColour(info.action));
        button->setMinimumSize(240, 32);
        layout->addWidget(button);
        // The action is captured by value, so each button still runs its own action after the
        // loop's reference is gone.
        connect(button, &QPushButton::clicked, this, [this, action = info.action] { run(action); });
    }
    Database_Reset_Close_BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    Database_Reset_Close_BitBtn1->setObjectName(QStringLiteral("Database_Reset_Close_BitBtn1"));
    layout->addWidget(Database_Reset_Close_BitBtn1);
    connect(Database_Reset_Close_BitBtn1, &QPushButton::clicked, this, &QWidget::close);
}

void DatabaseResetWindow::run(ResetAction action) {
    const ResetActionInfo& info = resetActionInfo(action);
    const richtext::Answer answer =
        richtext::prompts().ask({withBackupNote(QString::fromUtf8(info.confirmation)),
                                 {},
                                 richtext::Buttons::YesCancel,
                                 richtext::Icon::None,
                                 {}});
    if (answer != richtext::Answer::Yes)
        return;
    // The backup's folder is not needed here; a failed backup throws, so no reset starts without
    // one.
    const auto folder = currentFolder();
    backUpDataFiles(folder);
    // An action with a purge program is done by that outside tool; any other by resetDataFiles in
    // this process.
    if (info.purgeProgram) {
        // A failed purge returns before the restart, so the program keeps running as its message
        // says.
        if (!runPurge(info))
            return;
    } else {
        resetDataFiles(action, folder);
    }
    startRestartProgram(folder);
    endProgram_();
}

bool DatabaseResetWindow::runPurge(const ResetActionInfo& info) {
    // Out of the way while the tool runs: a box the tool shows itself must
    // not open behind a window that stays on top and waits for it.
    hide();
    // The wait cursor covers the blocking run and is restored before the result is read.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const platform::ProgramResult result = platform::runAndWait(info.purgeProgram, {"r:\\"});
    QApplication::restoreOverrideCursor();
    if (result.succeeded())
        return true;
    // The window returns only on failure; after success it stays hidden until the program ends.
    show();
    const QString program = QString::fromUtf8(info.purgeProgram);
    // A tool that started but failed reports its exit status, e.g. "(exit status 2)"; a tool that
    // never started has no status to show.
    QString text = result.started
                       ? tr("%1 did not finish (exit status %2); the register is as it was and "
                            "the program keeps running.")
                             .arg(program)
                             .arg(result.exitStatus)
                       : tr("%1 could not be started; nothing was changed and the program keeps "
                            "running.")
                             .arg(program);
    // The tool's error output is read in the local 8-bit encoding and trimmed, and is added after
    // a blank line only when something remains.
    const QString reason = QString::fromLocal8Bit(result.errorOutput).trimmed();
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    richtext::prompts().ask({text, {}, richtext::Buttons::Ok, richtext::Icon::Error, {}});
    return false;
}

}  // namespace vantor::app
