#pragma once
// Every message box and standard dialog of every window goes through the
// prompt service. The desktop implementation shows real Qt dialogs; tests
// install ScriptedPrompts, queue the answers in advance and read back every
// text, button set and position that was shown. Windows never call the static
// QMessageBox/QFileDialog functions themselves.

#include <QPoint>
#include <QString>
#include <optional>

namespace vantor::richtext {

enum class Buttons { Ok, YesNo, YesCancel, YesNoCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Yes, No, Cancel };

struct Message {
    QString text;
    QString caption;                 // empty: the application title
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    std::optional<QPoint> topLeft;   // screen position of the box; empty: centred
};

class PromptService {
public:
    virtual ~PromptService() = default;

    // Shows a message box and returns the button chosen. Closing the box
    // answers Cancel (or No when there is no Cancel, Ok for an Ok box).
    virtual Answer ask(const Message& message) = 0;

    // A plain box with OK and no icon: the system's usual refusal.
    void inform(const QString& text) { ask(Message{text, {}, Buttons::Ok, Icon::None, {}}); }
};

// The service in use; the desktop one unless a test set another.
PromptService& prompts();
// Sets the service (not owned); nullptr restores the desktop one.
void setPrompts(PromptService* replacement);

}  // namespace vantor::richtext
