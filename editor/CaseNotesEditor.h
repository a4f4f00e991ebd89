#pragma once
// VantorEdit's window: the notes of the one record the main program handed
// over in record_number.dat, with spelling, formatting, a ruler, find, Goto
// Line, links, reading aloud line by line, printing and a word count. Saving
// stamps the record as modified by the user the editor was started for and,
// while amendments are logged, asks for a reason, whose saving ends the
// program.

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "editor/EditorText.h"
#include "richtext/Prompts.h"
#include "store/FolderLock.h"

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolBar;
class QToolButton;

namespace vantor::richtext {
class NotesEdit;
class AsyncSpeaker;
}  // namespace vantor::richtext

namespace vantor::app {
class ReasonForAmendmentDialog;
}

namespace vantor::editor {

struct Indents;
class AboutWindow;
class GotoLineWindow;
class InsertLinkWindow;
class NoFurtherSearchResults;
class Ruler;
class WordCountWindow;

class CaseNotesEditor : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaptionPrefix = "Vantorwick's CaseNotes Editor - ";

    // Takes the hand-off file of the working folder (the current folder) and
    // loads the record's notes. `arguments` is the program's command line.
    explicit CaseNotesEditor(QStringList arguments, QWidget* parent = nullptr);
    ~CaseNotesEditor() override;

    // False when no hand-off file was found: the program then ends at once.
    bool hasRecord() const { return handOff_.has_value(); }
    const std::optional<EditorHandOff>& handOff() const { return handOff_; }
    richtext::NotesEdit* notes() const { return AddictRichEdit1; }
    int readingLine();
    int readingInterval() const;
    int speechRate() const { return speechRate_; }
    QString documentName() const { return documentName_; }
    app::ReasonForAmendmentDialog& reasonForm() const { return *reason_; }
    GotoLineWindow& gotoLineForm() const { return *gotoLine_; }
    NoFurtherSearchResults& noFurtherResultsForm() const { return *noMoreResults_; }
    InsertLinkWindow& insertLinkForm() const { return *insertLink_; }
    WordCountWindow& wordCountForm() const { return *wordCount_; }

    // Ends the program; the application's event loop by default.
    void setEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }

    // Commands.
    void save();
    void leave(bool fromWindowClose = false);
    void readAloud();
    void readNextLine();
    void readSelected();
    richtext::AsyncSpeaker& speaker() const { return *speaker_; }
    void openPhysicalFile();
    void countWords();
    void printNotes();
    void findFromMenu();
    void findFromPopup();
    // The find dialog at `topLeft`, searching from the start of the notes or
    // from the cursor.
    void showFind(QPoint topLeft, bool fromTheStart);
    void findNext(const QString& text, bool matchCase, bool wholeWord);
    void newSearch();
    void showGotoLine();
    void gotoLine(const QString& typed);
    void showInsertLink();
    void reloadNotes(bool askFirst);
    void onActivated();
    void refreshFromSelection();
    // Files dropped on the notes reload the record's notes.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWindow();
    void buildMenus();
    void buildToolBar();
    void startUp();
    void loadNotes();
    // Yes saves, No goes on, Cancel answers false: the asking action stops.
    bool askToSave();
    void saveNotesFile();
    // Stamps the record and shows the reason dialog when amendments are
    // logged; answers whether the dialog is now waiting for a reason.
    // Stamps the record; `heldLock`, when given, is released once stamped.
    bool stampRecordNow(std::unique_ptr<store::FolderLock> heldLock = nullptr);
    void stopReading();
    void showLineAndColumn();
    void selectDisplayLine(int line);
    void scrollLines(int lines);
    void finishLine(int line, int scrollsAfter);
    void lineSpoken();
    void setMargins();
    void closeFind();
    void endProgram();
    void enterWorkingFolder() const;
    std::filesystem::path notesPath() const;
    void setFontName(const QString& name);
    void setFontSize(int size);
    void setStyle();
    void setAlignment(int code);
    void setBullets(bool on);
    void chooseFont();
    void setIndents(const Indents& indents);
    void recolour(QColor colour);

    QStringList arguments_;
    std::filesystem::path workingFolder_;
    std::optional<EditorHandOff> handOff_;
    QString stampName_;
    int speechRate_ = 1;
    QString browserProgram_;
    QString documentName_ = QStringLiteral("Untitled");
    richtext::AsyncSpeaker* speaker_ = nullptr;
    QString speechFailure_;
    // The reading step that goes on when the line being spoken is done.
    struct LineBeingSpoken {
        int line;
        int scrollsAfter;
    };
    std::optional<LineBeingSpoken> lineBeingSpoken_;
    int readingLine_ = 0;
    std::optional<int> readingFrom_;  // caret position whose line is the reading line
    bool updating_ = false;
    bool reasonShown_ = false;
    std::unique_ptr<richtext::FindDialogHandle> find_;
    std::unique_ptr<DisplayLineIndex> lines_;
    std::function<void()> endProgram_;

    richtext::NotesEdit* AddictRichEdit1;
    QPlainTextEdit* Memo1;
    QToolBar* StandardToolBar;
    Ruler* Ruler_;
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;
    QTimer* Timer1;
    QTimer* Timer2;
    QTimer* statusTimer_;
    std::array<QLabel*, 3> statusPanels_{};
    QComboBox* FontName;
    QSpinBox* FontSize;
    QToolButton* BoldButton;
    QToolButton* ItalicButton;
    QToolButton* UnderlineButton;
    std::array<QToolButton*, 3> alignButtons_{};  // by alignment code 0 left, 1 right, 2 centre
    QToolButton* BulletsButton;
    QAction* cutAction_;
    QAction* copyAction_;
    QAction* pasteAction_;
    QAction* undoAction_;

    std::unique_ptr<app::ReasonForAmendmentDialog> reason_;
    std::unique_ptr<GotoLineWindow> gotoLine_;
    std::unique_ptr<NoFurtherSearchResults> noMoreResults_;
    std::unique_ptr<InsertLinkWindow> insertLink_;
    std::unique_ptr<WordCountWindow> wordCount_;
    std::unique_ptr<AboutWindow> about_;
    store::CaseRecord stamped_;
};

}  // namespace vantor::editor
