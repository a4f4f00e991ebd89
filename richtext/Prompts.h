#pragma once
// Every message box and standard dialog of every window goes through the
// prompt service. The desktop implementation shows real Qt dialogs; tests
// install ScriptedPrompts, queue the answers in advance and read back every
// text, button set and position that was shown. Windows never call the static
// QMessageBox/QFileDialog functions themselves.

#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace vantor::richtext {

enum class Buttons { Ok, YesNo, YesCancel, YesNoCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Yes, No, Cancel };

struct Message {
    QString text;
    QString caption;  // empty: the application title
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    std::optional<QPoint> topLeft;  // screen position of the box; empty: centred
};

// One entry of a file dialog's type list: "Word (*.doc)" shows files matching "*.doc".
struct FileFilter {
    QString description;
    QString patterns;  // "*.doc" or "*.htm;*.html"
};

// The windows write their filters as the system does: "All Files|*.*|Word (*.doc)|*.doc".
std::vector<FileFilter> filtersFromPipeList(const QString& pipeList);

struct FileDialogRequest {
    QString title;        // empty: the toolkit's own title
    QString startFolder;  // local folder; empty: the current folder
    std::vector<FileFilter> filters;
    QString defaultName;       // file name preset in the dialog
    QString defaultExtension;  // ".rtf": added to a typed name without one (save only)
    QWidget* parent = nullptr;
};

// What the find dialog's "Find Next" asks for. The dialog searches downward only.
struct FindRequest {
    QString text;
    bool matchCase = false;
    bool wholeWord = false;
};

// The window's hold on its open (modeless) find dialog. Destroying it closes
// the dialog.
class FindDialogHandle {
public:
    virtual ~FindDialogHandle() = default;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

struct FindDialogRequest {
    QWidget* owner = nullptr;       // the dialog stays above it
    std::optional<QPoint> topLeft;  // screen position; empty: the toolkit places it
    QString initialText;
    std::function<void(const FindRequest&)> onFindNext;  // each press of "Find Next"
};

class PromptService {
public:
    virtual ~PromptService() = default;

    // Shows a message box and returns the button chosen. Closing the box
    // answers Cancel (or No when there is no Cancel, Ok for an Ok box).
    virtual Answer ask(const Message& message) = 0;

    // A plain box with OK and no icon: the system's usual refusal.
    void inform(const QString& text) { ask(Message{text, {}, Buttons::Ok, Icon::None, {}}); }

    // The chosen file's full local path, or nothing when cancelled.
    virtual std::optional<QString> openFileName(const FileDialogRequest& request) = 0;
    // Asks before replacing an existing file, as the system's save dialogs do.
    virtual std::optional<QString> saveFileName(const FileDialogRequest& request) = 0;
    // The chosen existing folder's full local path, or nothing when cancelled
    // (the request's filters and names are not used).
    virtual std::optional<QString> existingFolder(const FileDialogRequest& request) = 0;

    // The font chosen in the font dialog preset with `initial`; nothing on Cancel.
    virtual std::optional<QFont> chooseFont(const QFont& initial, QWidget* parent = nullptr) = 0;

    // The print dialog: sets up `printer` and answers true on OK, false on Cancel.
    virtual bool setUpPrinter(QPrinter& printer, QWidget* parent = nullptr) = 0;

    // Shows the modeless find dialog. Showing it again through a new handle is
    // the caller's choice; the old handle closes its dialog when destroyed.
    virtual std::unique_ptr<FindDialogHandle> showFind(FindDialogRequest request) = 0;
};

// The narrowest width (in pixels) at which a window manager's title bar shows
// `caption` whole beside its buttons; windows and boxes are made at least this
// wide so that their captions are not cut.
int captionFittingWidth(const QString& caption);

// The service in use; the desktop one unless a test set another.
PromptService& prompts();
// The window a box opened now belongs to: the active modal window, else the
// active window of the program.
QWidget* askingWindow();
// Sets the service (not owned); nullptr restores the desktop one.
void setPrompts(PromptService* replacement);

// Real Qt dialogs.
class DesktopPrompts : public PromptService {
public:
    Answer ask(const Message& message) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    std::optional<QString> existingFolder(const FileDialogRequest& request) override;
    std::optional<QFont> chooseFont(const QFont& initial, QWidget* parent) override;
    bool setUpPrinter(QPrinter& printer, QWidget* parent) override;
    std::unique_ptr<FindDialogHandle> showFind(FindDialogRequest request) override;
};

}  // namespace vantor::richtext
