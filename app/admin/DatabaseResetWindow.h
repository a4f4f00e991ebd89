#pragma once
// The administrator's database reset window: each button asks, backs up the
// data files, purges or empties them, then restarts the product. A purge
// program that fails leaves the program running, so the product never comes
// back as if the purge had worked.

#include <QWidget>
#include <functional>

#include "app/admin/DatabaseResets.h"

class QPushButton;

namespace vantor::app {

class DatabaseResetWindow : public QWidget {
    Q_OBJECT
public:
    // `endProgram` ends the main program once the restart program is started.
    explicit DatabaseResetWindow(std::function<void()> endProgram, QWidget* parent = nullptr);

private:
    void run(ResetAction action);
    // Runs the purge program and waits for it; false (and the user told)
    // when it could not be started or reported a failure.
    bool runPurge(const ResetActionInfo& info);

    std::function<void()> endProgram_;
    QPushButton* Database_Reset_Close_BitBtn1;
};

}  // namespace vantor::app
