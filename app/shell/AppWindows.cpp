#include "app/shell/AppWindows.h"

namespace vantor::app {

AppWindows::AppWindows(AccessLevel level, std::filesystem::path workingFolder,
                       std::function<void()> endProgram, std::unique_ptr<CapsLockReader> capsLock)
    : level_(level),
      workingFolder_(std::move(workingFolder)),
      Form1(std::make_unique<TForm1>(level_, workingFolder_, std::move(endProgram),
                                     std::move(capsLock))) {
    QObject::connect(Form1.get(), &TForm1::codeAccepted, Form1.get(), [this] {
        Form2->show();
        Form1->hide();
    });
    Form2->showClientDetails = [this](const QString& clientName) {
        clients_details_form1->showFor(clientName);
    };
}

AppWindows::~AppWindows() = default;

void AppWindows::showGate() {
    if (!Form1->programEnding())
        Form1->show();
}

}  // namespace vantor::app
