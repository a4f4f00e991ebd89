#pragma once
// VantorReadAloud's window: one record's notes, handed over by the main
// window in record_file.dat, read aloud line by line at the rate kept in
// voice_rate.dat, with the line being spoken highlighted. The notes can be
// typed into but are never saved; the only file written is voice_rate.dat.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vantor::richtext {
class AsyncSpeaker;
class FindDialogHandle;
class NotesEdit;
class PartReader;
struct FindRequest;
}  // namespace vantor::richtext

namespace vantor::readaloud {

// record_file.dat: record number, title, notes path, file type, then the main
// window's top and left edge on the screen.
struct HandedOffRecord {
    QString recordNumber;
    QString title;
    QString notesPath;  // as the system writes it: "R:\Case\Letter.doc.txt"
    QString fileType;
    int mainTop = 0;
    int mainLeft = 0;
};
// Missing lines read as empty. Throws ConversionError naming `handOffPath`
// when line 5 or 6 is not a whole number.
HandedOffRecord handedOffRecord(const std::vector<std::string>& lines,
                                const std::filesystem::path& handOffPath);

// The document of a notes file: its path less the ".txt".
QString documentOfNotes(const QString& notesPath);

class ReadAloudWindow : public QWidget {
    Q_OBJECT
public:
    // Runs the start-up. `arguments` as the program got them (program first).
    ReadAloudWindow(const QStringList& arguments, std::filesystem::path workingFolder,
                    QWidget* parent = nullptr);
    ~ReadAloudWindow() override;

    // False when the program is to end without showing the window: no
    // argument, or no hand-off file.
    bool shouldRun() const { return shouldRun_; }

    int readingLine() const { return readingLine_; }
    int speechRate() const { return rate_; }
    bool isReading() const;
    richtext::NotesEdit* notes() const { return notes_; }
    richtext::AsyncSpeaker& speaker() const { return *speaker_; }

    void onActivated();
    void toggleReading();
    void chooseRate(int rate);
    void readSelection();
    void find();
    void openPhysicalFile();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startUp(const QStringList& arguments);
    void showRecord(const HandedOffRecord& record);
    void readNextLine();
    void lineSpoken();
    void finishLine();
    void setReadingCaption(bool reading);
    void stopReading();
    void afterStop();
    void speechFailed(const QString& reason);
    void findNext(const richtext::FindRequest& request);

    std::filesystem::path workingFolder_;
    QString browser_;
    QString notesPath_;
    int rate_ = 1;
    int readingLine_ = 0;
    int extraScrolls_ = 0;
    bool shouldRun_ = false;
    bool lineByLine_ = false;  // the timer's reading, as against a selection's
    bool placeCaretAfterLine_ = false;
    bool voiceFailureReported_ = false;

    richtext::NotesEdit* notes_ = nullptr;
    richtext::NotesEdit* hiddenRichEdit_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* readButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QComboBox* rates_ = nullptr;
    QTimer* timer_ = nullptr;
    richtext::AsyncSpeaker* speaker_ = nullptr;
    richtext::PartReader* selectionReader_ = nullptr;
    std::unique_ptr<richtext::FindDialogHandle> find_;
};

}  // namespace vantor::readaloud
