#pragma once
// Reading notes aloud line by line without blocking the window.
//
// The speech service's "speak" returns only when the whole text has been
// spoken. AsyncSpeaker runs it on a thread of its own and reports back through
// signals, so the window keeps painting and answering while a line is spoken;
// a reader that is told to stop simply starts no further line, so stopping
// takes effect at the latest when the line being spoken ends.
//
// Lines are the control's display lines: its paragraphs as wrapped at the
// control's current width, counted from 0 over the whole text.

#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

class QTextEdit;

namespace vantor::richtext {

class SpeechVoice;

// The number of display lines (at least 1: an empty text has one empty line).
int displayLineCount(QTextEdit& edit);

// Where display line `line` lies: document position of its first character and
// its length without the line end. Nothing (start -1) beyond the last line.
struct DisplayLine {
    int start = -1;
    int length = 0;
    bool isValid() const { return start >= 0; }
};
DisplayLine displayLine(QTextEdit& edit, int line);
// The line's characters without its line end; empty beyond the last line.
QString displayLineText(QTextEdit& edit, int line);
// The display line holding a document position.
int displayLineAt(QTextEdit& edit, int position);
// Puts the caret at the start of the line and selects the whole line; beyond
// the last line the caret goes to the end of the text with nothing selected.
void selectDisplayLine(QTextEdit& edit, int line);
void scrollOneLineDown(QTextEdit& edit);

// What the line-by-line reader does with a line it reaches: lines that begin
// with "_" (rules), "file:" (document links) or "*****" (separators) are
// shown but not spoken; a "file:" line scrolls the view one extra line.
struct LineTreatment {
    bool speak = false;
    int extraScrolls = 0;
};
LineTreatment treatLine(const QString& line);

// The selection's text, paragraph by paragraph (the parts of each paragraph
// that are selected), leaving out parts that hold nothing to say.
std::vector<DisplayLine> selectedParagraphs(QTextEdit& edit);

// The spoken line is marked with a background of its own, which stays visible
// whether or not the control has the focus and whatever the user selects.
void markSpokenText(QTextEdit& edit, int start, int length);
void clearSpokenMark(QTextEdit& edit);

// Speaks one text at a time on a worker thread.
class AsyncSpeaker : public QObject {
    Q_OBJECT
public:
    // Runs on the worker thread: sets the rate and speaks the text.
    using Utterance = std::function<void(SpeechVoice& voice, const QString& text, int rate)>;

    explicit AsyncSpeaker(QObject* parent = nullptr);
    // Waits for the line being spoken to end.
    ~AsyncSpeaker() override;

    // Creates the speech object afresh. Throws SpeechUnavailable.
    void renewVoice();
    bool hasVoice() const { return voice_ != nullptr; }

    // Starts speaking; spoken() or failed() follows. Only one text at a time:
    // ignored (false) while busy, and without a voice it fails at once.
    bool speak(const QString& text, int rate);
    bool busy() const { return busy_; }

    // Replaces what is done with each text (tests slow it down to watch the
    // window while a line is being spoken).
    void setUtterance(Utterance utterance);
    static void speakWithVoice(SpeechVoice& voice, const QString& text, int rate);

    // While a text is spoken the program's windows keep painting but take no
    // mouse or key input, for windows that must not be used meanwhile.
    void setBlocksInput(bool blocks) { blocksInput_ = blocks; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void spoken();
    void failed(const QString& reason);

private:
    QThread thread_;
    std::unique_ptr<QObject> worker_;
    std::shared_ptr<SpeechVoice> voice_;
    Utterance utterance_;
    bool busy_ = false;
    bool blocksInput_ = false;
};

// Speaks parts of a text one after another, each marked while it is spoken.
// Telling it to stop speaks no further part.
class PartReader : public QObject {
    Q_OBJECT
public:
    PartReader(QTextEdit& edit, AsyncSpeaker& speaker, QObject* parent = nullptr);

    // Ignored (false) while the speaker is busy.
    bool start(std::vector<DisplayLine> parts, int rate);
    void stop();
    bool isActive() const { return active_; }

signals:
    // After the last part, or after the part being spoken when stopped.
    void finished();
    void failed(const QString& reason);

private:
    void next();

    QTextEdit& edit_;
    AsyncSpeaker& speaker_;
    std::vector<DisplayLine> parts_;
    std::size_t nextPart_ = 0;
    int rate_ = 0;
    bool active_ = false;
};

}  // namespace vantor::richtext
