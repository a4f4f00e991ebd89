/*
 * Supplies the small side windows and helpers around the main window: checks whether stored paths
 * resolve to regular files under the working folder, builds the question about due reminders, and
 * defines the About box, a self-closing loading notice and the keyword-search disclaimer. The
 * About box sends hover and clicks on its four top labels through one event filter, and each of
 * its actions hands a program or page to the platform launcher and then hides the box. The
 * disclaimer's Agree button shows a loading notice that it owns, asks the launcher to start the
 * search program, and hides itself. The notice then adds one dot every 240 ms and closes itself
 * after ten.
 */
#include "app/side/SideWindows.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "richtext/Ansi.h"

namespace vantor::app {

namespace fs = std::filesystem;

namespace {

// The error_code overload of is_regular_file reports failures through `ignored` instead of
// throwing, so a path that is missing or unreadable, or that names a folder, just gives false.
bool storedPathExists(const std::string& stored, const fs::path& workingFolder) {
    std::error_code ignored;
    return fs::is_regular_file(platform::resolveSystemPath(stored, workingFolder), ignored);
}

QLabel* textLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// QLabel hands its font back by value, so a copy is changed and set again; only the underline
// differs.
void underlineUnderMouse(QLabel* label, bool under) {
    QFont font = label->font();
    font.setUnderline(under);
    label->setFont(font);
}

}  // namespace

// Candidates are tried in the listed order and the first stored path that resolves wins, so the
// HTML page comes before the Word and PDF files; the stored form, not the resolved one, is
// returned, and nullopt when none exist.
std::optional<std::string> backgroundDocument(const fs::path& workingFolder) {
    for (const char* candidate : {"R:\\Show_Backgrounds.Html", "R:\\background.doc",
                                  "R:\\background.docx", "R:\\background.pdf"}) {
        if (storedPathExists(candidate, workingFolder))
            return candidate;
    }
    return std::nullopt;
}

bool searchProgramPresent(const fs::path& workingFolder) {
    return storedPathExists(kSearchProgram, workingFolder);
}

// An empty list gives nullopt, so the caller asks nothing. With two reminders, the heading reads
// "2 reminders are due today or overdue:", followed by one line each of date, time, two spaces and
// description, each converted from ANSI, and then the question after a blank line.
std::optional<QString> reminderAnnouncement(const std::vector<store::ReminderRecord>& due) {
    if (due.empty())
        return std::nullopt;
    QString text = due.size() == 1
                       ? QStringLiteral("One reminder is due today or overdue:\n")
                       : QStringLiteral("%1 reminders are due today or overdue:\n").arg(due.size());
    for (const auto& r : due)
        text += QStringLiteral("\n%1 %2  %3")
                    .arg(richtext::fromAnsi(r.due_date), richtext::fromAnsi(r.due_time),
                         richtext::fromAnsi(r.description));
    text += QStringLiteral("\n\nShow today's reminders now?");
    return text;
}

AboutBox::AboutBox(fs::path workingFolder, QString browserProgram, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      workingFolder_(std::move(workingFolder)),
      browserProgram_(std::move(browserProgram)) {
    setObjectName(QStringLiteral("about_box_form"));
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);

    // Image1 never gets the hover underline in eventFilter, but a click on it opens the product
    // page just as a click on Label3 does.
    Image1 = textLabel(QStringLiteral("\u2696"), this);  // the product's mark
    Image1->setObjectName(QStringLiteral("Image1"));
    QFont big = Image1->font();
    big.setPointSize(40);
    Image1->setFont(big);
    Label3 = textLabel(QStringLiteral("Vantorwick"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label1 = textLabel(QStringLiteral("Operation's Manual"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = textLabel(QStringLiteral(" Check Version (Shift+Ctrl+F1) "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // QLabel has no clicked signal, so each of these four labels gets the dialog as its event
    // filter, and that is how hover and clicks reach eventFilter.
    for (QLabel* link : {Image1, Label3, Label1, Label2}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
        layout->addWidget(link);
    }

    const QStringList panel = {
        QStringLiteral("Welcome and thanks for using Vantorwick v1.3r8 "),
        QStringLiteral(" "),
        QStringLiteral("Please note:- The author of this USB, does not except any"),
        QStringLiteral("responsibility, for any data lost or damage caused by it's use. "),
        QStringLiteral("The responsibility, solely rests with the end users."),
        QStringLiteral("Use at your own risk."),
        QStringLiteral("This program has been written and supplied by an amateur programmer."),
        QStringLiteral("This program has only been named, for a point of reference."),
        QStringLiteral(
            "This software has only been written and supplied, for the sole purpose of,  "),
        QStringLiteral("the management of, the authors legal case."),
        QStringLiteral("Press (F!) to close"),
    };
    // Only the line that matches the compared text exactly is shown red and underlined; if that
    // entry in the list is reworded without changing the comparison, the styling is lost.
    for (const QString& line : panel) {
        QLabel* label = textLabel(line, this);
        if (line == QLatin1String("Use at your own risk.")) {
            label->setStyleSheet(QStringLiteral("color: red; text-decoration: underline;"));
        }
        layout->addWidget(label);
    }

    // F1 hides the dialog rather than deleting it, so the same object can be shown again.
    auto* closeKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    closeKey->setObjectName(QStringLiteral("about_box_menu"));
    connect(closeKey, &QShortcut::activated, this, &QDialog::hide);
    auto* checkKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1), this);
    checkKey->setObjectName(QStringLiteral("Check_Version"));
    connect(checkKey, &QShortcut::activated, this, &AboutBox::startVersionChecker);
}

// Objects that are not labels go straight to the base filter. Enter and Leave toggle the underline
// on the three text labels. A mouse release runs the label's action and returns true, so the label
// itself never sees the release. Presses fall through to the base filter.
bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::Enter && label != Image1)
        underlineUnderMouse(label, true);
    else if (event->type() == QEvent::Leave && label != Image1)
        underlineUnderMouse(label, false);
    else if (event->type() == QEvent::MouseButtonRelease) {
        if (label == Image1 || label == Label3)
            openProductPage();
        else if (label == Label1)
            openManual();
        else if (label == Label2)
            startVersionChecker();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::openProductPage() {
    platform::launcher().openWith(browserProgram_.toStdString(), kProductPage.toStdString());
    hide();
}

// When the manual PDF is not in the working folder, nothing happens and the box stays open. The
// browser is then given kManualPage, not the file path that was checked.
void AboutBox::openManual() {
    std::error_code ignored;
    if (!fs::is_regular_file(platform::fileInFolder(workingFolder_, kManualPdf), ignored))
        return;
    platform::launcher().openWith(browserProgram_.toStdString(), kManualPage);
    hide();
}

void AboutBox::startVersionChecker() {
    platform::launcher().openWith(kVersionChecker, "");
    hide();
}

// The notice is frameless, stays on top and has a translucent background; WA_DeleteOnClose makes
// the close() in tick free the widget.
LoadingNotice::LoadingNotice(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("AstroGrep_Loading_Screen_Form1"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("AstroGrep Loading"));
    auto* layout = new QVBoxLayout(this);
    AstroGrep_Loading_Label1 =
        new QLabel(QStringLiteral("Please wait, AstroGrep Is Loading. "), this);
    AstroGrep_Loading_Label1->setObjectName(QStringLiteral("AstroGrep_Loading_Label1"));
    layout->addWidget(AstroGrep_Loading_Label1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(240);
    connect(Timer1, &QTimer::timeout, this, &LoadingNotice::tick);
}

// Clearing the dots and the count lets a second start() count from zero again.
void LoadingNotice::start() {
    dots_.clear();
    count_ = 0;
    show();
    Timer1->start();
}

// Each of the first ten ticks adds one dot to both the title and the label, so after tick three
// the label reads "Loading..." (the starting text's trailing ". " is replaced on the first tick).
// The eleventh tick, about 11 × 240 = 2,640 ms after start, stops the timer and closes the notice,
// which deletes it.
void LoadingNotice::tick() {
    if (count_ < 10) {
        dots_ += QLatin1Char('.');
        setWindowTitle(QStringLiteral("AstroGrep Loading") + dots_);
        AstroGrep_Loading_Label1->setText(QStringLiteral("Please wait, AstroGrep Is Loading") +
                                          dots_);
        ++count_;
        return;
    }
    Timer1->stop();
    close();
}

// CustomizeWindowHint with WindowTitleHint and no close-button hint leaves the title bar without a
// close button.
KeywordSearchDisclaimer::KeywordSearchDisclaimer(QString browserProgram, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      browserProgram_(std::move(browserProgram)) {
    setObjectName(QStringLiteral("Keyword_Search_Disclaimer_Form1"));
    setWindowTitle(QStringLiteral("Keyword Search Disclaimer Form"));
    auto* layout = new QVBoxLayout(this);
    for (const char* line :
         {"Keyword Searching, uses a 3rd party program called AstroGrep.",
          "Please note that AstroGrep has already been pre-installed onto this USB/DVD and has "
          "been configured to work with Vantorwick's Database !!!!",
          "(This will search the physical files as well as Vantorwick's Own Database !!!!)",
          "You can also download your own copy."}) {
        QLabel* label = textLabel(QString::fromUtf8(line), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // A flat button with a hand cursor and a hover underline, so it looks like a link.
    auto* download =
        new QPushButton(QStringLiteral("It's Freeware, to Download, Click Here !!!!"), this);
    download->setObjectName(QStringLiteral("Download_Label"));
    download->setFlat(true);
    download->setCursor(Qt::PointingHandCursor);
    download->setStyleSheet(QStringLiteral("QPushButton:hover { text-decoration: underline; }"));
    connect(download, &QPushButton::clicked, this, &KeywordSearchDisclaimer::openDownloadPage);
    layout->addWidget(download);
    layout->addWidget(
        textLabel(QStringLiteral("To continue and search, you must agree !!!!"), this));
    auto* agreeButton = new QPushButton(QStringLiteral("&Agree"), this);
    agreeButton->setObjectName(QStringLiteral("Agree_BitBtn1"));
    auto* disagreeButton = new QPushButton(QStringLiteral("&DisAgree"), this);
    disagreeButton->setObjectName(QStringLiteral("DisAgree_BitBtn1"));
    connect(agreeButton, &QPushButton::clicked, this, &KeywordSearchDisclaimer::agree);
    connect(disagreeButton, &QPushButton::clicked, this, &KeywordSearchDisclaimer::disagree);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(agreeButton);
    buttons->addWidget(disagreeButton);
    layout->addLayout(buttons);
}

void KeywordSearchDisclaimer::openDownloadPage() {
    platform::launcher().openWith(browserProgram_.toStdString(), kSearchProgramPage.toStdString());
}

void KeywordSearchDisclaimer::agree() {
    // The notice is owned by this dialog and deletes itself after its ten dots.
    auto* notice = new LoadingNotice(this);
    notice->start();
    // The search program is started with an empty argument string, after the notice is shown, so
    // the dots appear while it loads.
    platform::launcher().openWith(kSearchProgram, "");
    hide();
}

}  // namespace vantor::app
