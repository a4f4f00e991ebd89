#pragma once
// The one place where a command's uncaught file or conversion error is
// reported: a box naming the file and the reason. The command stops where it
// failed; the program goes on.

#include <QApplication>
#include <functional>

namespace vantor::richtext {

// Runs `command`; an exception escaping it is reported through prompts().
// Returns false when the command stopped with an error.
bool runReportingErrors(const std::function<void()>& command);

// The application object of every windowed program: each event handler runs
// as a command under runReportingErrors().
class VantorApplication : public QApplication {
public:
    VantorApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vantor::richtext
