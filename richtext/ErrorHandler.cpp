/*
 * Turns an exception escaping a command into an error box, and sends every event the application
 * delivers through that same wrapper. runReportingErrors tries file errors, then conversion
 * errors, then other standard exceptions, then anything else, so the most specific message is the
 * one shown. The application object installs keyboard access when it is constructed.
 */
#include "richtext/ErrorHandler.h"

#include <exception>

#include "platform/Errors.h"
#include "richtext/KeyboardAccess.h"
#include "richtext/Prompts.h"

namespace vantor::richtext {

namespace {

QString localPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// "Create folder" reads "Cannot create folder ..." in the box.
QString operationPhrase(const std::string& operation) {
    QString phrase = QString::fromStdString(operation);
    // Guarded because an empty operation string has no first character to lower.
    if (!phrase.isEmpty()) {
        phrase[0] = phrase[0].toLower();
    }
    return phrase;
}

void report(const QString& text) {
    prompts().ask(Message{text, {}, Buttons::Ok, Icon::Error, {}});
}

}  // namespace

bool runReportingErrors(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const FileError& error) {
        report(QObject::tr("Cannot %1 \"%2\".\n%3")
                   .arg(operationPhrase(error.operation()), localPath(error.path()),
                        QString::fromStdString(error.reason())));
    } catch (const ConversionError& error) {
        report(QObject::tr("'%1' is not a valid integer value.\nFile: \"%2\"")
                   .arg(QString::fromStdString(error.value()), localPath(error.path())));
    } catch (const std::exception& error) {
        report(QString::fromStdString(error.what()));
    } catch (...) {
        report(QObject::tr("The command stopped with an unknown error."));
    }
    return false;
}

VantorApplication::VantorApplication(int& argc, char** argv) : QApplication(argc, argv) {
    installKeyboardAccess(*this);
}

bool VantorApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    // handled stays false when the handler threw, so after the box the event counts as unhandled.
    runReportingErrors([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace vantor::richtext
