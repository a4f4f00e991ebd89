#pragma once
// The one place where a command's uncaught file or conversion error is
// reported: a box naming the file and the reason. The command stops where it
// failed; the program goes on.

#include <QApplication>
#include <functional>
#include <utility>

namespace vantor::richtext {

// Runs `command`; an exception escaping it is reported through prompts().
// Returns false when the command stopped with an error.
bool runReportingErrors(const std::function<void()>& command);

// A slot for connect() that runs `command` under runReportingErrors(): its
// error is reported before it can unwind through Qt's signal and event code,
// which does not clean up after exceptions (it leaks and can keep stale state).
template <typename Command>
auto reportingErrors(Command command) {
    return [command] { runReportingErrors(command); };
}

// The same for a member function, with the signal's arguments.
template <typename Receiver, typename Object, typename Result, typename... Args>
auto reportingErrors(Receiver* object, Result (Object::*slot)(Args...)) {
    return [object, slot](Args... args) {
        runReportingErrors([&] { (object->*slot)(std::forward<Args>(args)...); });
    };
}

// The application object of every windowed program: each event handler runs
// as a command under runReportingErrors().
class VantorApplication : public QApplication {
public:
    VantorApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vantor::richtext
