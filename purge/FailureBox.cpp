/*
 * Shows a failure as an error box through the prompt service, with the program's name as caption
 * and one Ok button. When the process has no application object yet, one is made for this call and
 * destroyed when the function returns.
 */
#include "purge/FailureBox.h"

#include <QApplication>
#include <memory>

#include "richtext/Prompts.h"

namespace vantor::purge {

void showFailureBox(std::string_view programName, const std::string& message) {
    const QString caption = QString::fromUtf8(programName.data(), programName.size());
    std::unique_ptr<QApplication> application;
    if (!QCoreApplication::instance()) {
        // Qt gets the program's name only, never the purge's arguments.
        static int argc = 1;
        static std::string name;
        name.assign(programName);
        static char* argv[] = {name.data(), nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    richtext::prompts().ask(richtext::Message{QString::fromStdString(message),
                                              caption,
                                              richtext::Buttons::Ok,
                                              richtext::Icon::Error,
                                              {}});
}

}  // namespace vantor::purge
