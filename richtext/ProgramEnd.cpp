#include "richtext/ProgramEnd.h"

#include <QCoreApplication>

namespace vantor::richtext {

namespace {

bool ending = false;
int endStatus = 0;

}  // namespace

void endProgram(int status) {
    if (!ending)
        endStatus = status;
    ending = true;
    // exit() rather than quit(): quit() asks every window to close first, so
    // a window that refuses (a dialog left only by saving) would cancel the
    // end, and before exec() it does nothing at all.
    QCoreApplication::exit(endStatus);
}

bool programEnding() {
    return ending;
}

int runUntilEnded() {
    int status = endStatus;
    if (!ending)
        status = QCoreApplication::exec();
    // Read once: a later run (a test's) starts afresh.
    if (ending)
        status = endStatus;
    ending = false;
    endStatus = 0;
    return status;
}

}  // namespace vantor::richtext
