/*
 * Three top-most windows take a record list to a client page in the process's current folder and
 * then to a menu over its pages. CreateHtmlLinkFileWindow collects records, builds the page and
 * writes it to the staging file, then brings up HtmlFileNameWindow. That window copies the staged
 * page under the name typed, counts down and opens it in the browser, then calls pageOpened_.
 * MainMenuWindow refreshes the folder's listing on activation; on YES it writes main_menu.html
 * from it, counts down and opens it. Every handler runs through reportingErrors, and each window
 * resets itself when FormActivation reports a real activation.
 */
#include "app/html/HtmlWindows.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "app/common/FormActivation.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "richtext/ErrorHandler.h"
#include "richtext/KeyboardAccess.h"
#include "richtext/Prompts.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/TemporaryFile.h"
#include "store/Text.h"

namespace vantor::app {

namespace {

// Window makes each of these top-level even when given a parent.
constexpr Qt::WindowFlags kOnTop = Qt::Window | Qt::WindowStaysOnTopHint;

QPushButton* button(QWidget* owner, const char* name, const char* caption, QRect at) {
    auto* made = new QPushButton(QLatin1String(caption), owner);
    made->setObjectName(QLatin1String(name));
    made->setGeometry(at);
    return made;
}

QLabel* label(QWidget* owner, const QString& text, QPoint at, const char* name = nullptr) {
    auto* made = new QLabel(text, owner);
    if (name != nullptr)
        made->setObjectName(QLatin1String(name));
    made->move(at);
    return made;
}

QListWidget* list(QWidget* owner, const char* name) {
    auto* made = new QListWidget(owner);
    made->setObjectName(QLatin1String(name));
    return made;
}

// The process's current folder, where the system saves its pages.
fs::path currentFolder() {
    // Read at each use, so every window works on whatever folder is current at that moment;
    // std::filesystem throws if it cannot be read.
    return fs::current_path();
}

}  // namespace

// The staging page is shared by two windows: createPage writes it and savePage reads it, so Save
// always copies the page staged last.
fs::path stagingPage() {
    return platform::scratchFolder() / "index.html";
}

CreateHtmlLinkFileWindow::CreateHtmlLinkFileWindow(HtmlMainSource main,
                                                   HtmlFileNameWindow& fileNameWindow,
                                                   QWidget* parent)
    : QWidget(parent, kOnTop), main_(std::move(main)), fileNameWindow_(fileNameWindow) {
    setObjectName(QStringLiteral("TCreate_Html_Link_File_Form1"));
    setWindowTitle(QStringLiteral("Create a HTML Link File !!!!"));
    setFixedSize(520, 360);
    // Three parallel lists hold the title, file name and folder of a record in the same row. Only
    // the titles are shown. Adding, removing and clearing must touch all three alike.
    Record_Name_Create_Html_ListBox1 = list(this, "Record_Name_Create_Html_ListBox1");
    Record_Name_Create_Html_ListBox1->setAccessibleName(QStringLiteral("Records To Link"));
    Record_Name_Create_Html_ListBox1->setGeometry(10, 10, 500, 260);
    Record_FileName_Create_Html_ListBox1 = list(this, "Record_FileName_Create_Html_ListBox1");
    Record_FileName_Create_Html_ListBox1->hide();
    Record_Filepath_Create_Html_ListBox1 = list(this, "Record_Filepath_Create_Html_ListBox1");
    Record_Filepath_Create_Html_ListBox1->hide();
    label(this, QStringLiteral("Include Record Summary: "), {10, 284});
    Include_Summary_ComboBox1 = new QComboBox(this);
    Include_Summary_ComboBox1->setObjectName(QStringLiteral("Include_Summary_ComboBox1"));
    Include_Summary_ComboBox1->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    Include_Summary_ComboBox1->setGeometry(170, 280, 80, 26);
    Create_Button1 = button(this, "Create_Button1", "Create", {10, 320, 100, 28});
    Clear_Create_List = button(this, "Clear_Create_List", "Clear", {120, 320, 100, 28});
    Close_Create_List = button(this, "Close_Create_List", "Close", {230, 320, 100, 28});

    creationListMenu_ = new QMenu(this);
    auto* remove = new QAction(QStringLiteral("Remove This Record From list"), this);
    remove->setObjectName(QStringLiteral("Remove_Record_From_Creation_List"));
    creationListMenu_->addAction(remove);
    Record_Name_Create_Html_ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        Record_Name_Create_Html_ListBox1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) {
            // The request's point is in viewport coordinates; it is mapped to the screen so the
            // menu opens at the click.
            creationListMenu_->exec(Record_Name_Create_Html_ListBox1->viewport()->mapToGlobal(at));
        });
    connect(remove, &QAction::triggered, this, richtext::reportingErrors(this, &CreateHtmlLinkFileWindow::removeSelectedRecord));
    connect(Create_Button1, &QPushButton::clicked, this, richtext::reportingErrors(this, &CreateHtmlLinkFileWindow::createPage));
    connect(Clear_Create_List, &QPushButton::clicked, this, richtext::reportingErrors(this, &CreateHtmlLinkFileWindow::clearList));
    connect(Close_Create_List, &QPushButton::clicked, this, richtext::reportingErrors(this, &QWidget::close));
    richtext::behaveAsDialog(this, {nullptr, Close_Create_List});
    // The activation watcher is parented to the window, so the window owns it.
    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

// Every added record brings the window forward, even when it is already open.
void CreateHtmlLinkFileWindow::addRecord(const PageRecord& record) {
    Record_Name_Create_Html_ListBox1->addItem(record.title);
    Record_FileName_Create_Html_ListBox1->addItem(record.fileName);
    Record_Filepath_Create_Html_ListBox1->addItem(record.folder);
    show();
    raise();
    activateWindow();
}

std::vector<PageRecord> CreateHtmlLinkFileWindow::records() const {
    std::vector<PageRecord> all;
    for (int i = 0; i < Record_Name_Create_Html_ListBox1->count(); ++i) {
        // Reads row i of each list. This relies on all three having the same count, which the add,
        // remove and clear methods keep.
        all.push_back({Record_Name_Create_Html_ListBox1->item(i)->text(),
                       Record_FileName_Create_Html_ListBox1->item(i)->text(),
                       Record_Filepath_Create_Html_ListBox1->item(i)->text()});
    }
    return all;
}

void CreateHtmlLinkFileWindow::onActivated() {
    // The window is placed again at each activation, at a fixed offset from the main window.
    if (main_.mainWindow != nullptr)
        move(main_.mainWindow->pos() + QPoint(28, 277));
    // Include Summary goes back to "No" on each activation.
    Include_Summary_ComboBox1->setCurrentIndex(0);
    Include_Summary_ComboBox1->setFocus();
}

void CreateHtmlLinkFileWindow::removeSelectedRecord() {
    const int row = Record_Name_Create_Html_ListBox1->currentRow();
    // A current row can remain while nothing is selected, so both are checked before removing.
    if (row < 0 || Record_Name_Create_Html_ListBox1->selectedItems().isEmpty()) {
        richtext::prompts().inform(QStringLiteral("You must first select an item to remove !!!!"));
        return;
    }
    for (QListWidget* each :
         {Record_Name_Create_Html_ListBox1, Record_FileName_Create_Html_ListBox1,
          Record_Filepath_Create_Html_ListBox1})
        delete each->takeItem(row);
}

void CreateHtmlLinkFileWindow::clearList() {
    for (QListWidget* each :
         {Record_Name_Create_Html_ListBox1, Record_FileName_Create_Html_ListBox1,
          Record_Filepath_Create_Html_ListBox1})
        each->clear();
}

void CreateHtmlLinkFileWindow::createPage() {
    if (Record_Name_Create_Html_ListBox1->count() == 0) {
        richtext::prompts().inform(QStringLiteral("The Creation List Is Empty !!!!"));
        return;
    }
    // The current folder is read once, so the links are made for the same folder the page is saved
    // to.
    const fs::path working = currentFolder();
    // Links are made for the page's final place, the current folder.
    const PagePlace place{working, platform::productFolder(), working};
    const bool includeNotes = Include_Summary_ComboBox1->currentText() == QLatin1String("Yes");
    // The whole page is made before the staging file is touched, so a notes
    // file that cannot be read leaves no half-written page behind.
    const QStringList lines =
        clientPageLines(main_.clientName(), records(), includeNotes, readNotesLines, place);
    writePage(stagingPage(), lines);
    // This window closes only after the page is staged; on any error it stays open with its list.
    close();
    // The file-name window is centred over the main window only when it is not already open, so an
    // open one keeps its place.
    if (main_.mainWindow != nullptr && !fileNameWindow_.isVisible()) {
        fileNameWindow_.move(main_.mainWindow->geometry().center() -
                             fileNameWindow_.rect().center());
    }
    fileNameWindow_.show();
    fileNameWindow_.raise();
    fileNameWindow_.activateWindow();
}

HtmlFileNameWindow::HtmlFileNameWindow(HtmlMainSource main, std::function<void()> pageOpened,
                                       QWidget* parent)
    : QWidget(parent, kOnTop), main_(std::move(main)), pageOpened_(std::move(pageOpened)) {
    setObjectName(QStringLiteral("TCreate_html_filename_form1"));
    setWindowTitle(QStringLiteral("Create a HTML File  For Easy Linking !!!!"));
    setFixedSize(600, 300);
    label(this, QStringLiteral("Please Enter a meaningful Filename."), {10, 10});
    label(
        this,
        QStringLiteral("This could be a person's name, assigned to over looking these files !!!!"),
        {10, 34});
    label(this, QStringLiteral("May a things to do list !!!!"), {10, 58});
    label(this,
          QStringLiteral("Some files may need to be distributed or viewed by someone else on a "
                         "shared Drive etc !!!!"),
          {10, 82});
    label(this, QStringLiteral("Filename: "), {10, 124});
    Create_Html_Filename_Edit1 = new QLineEdit(this);
    Create_Html_Filename_Edit1->setObjectName(QStringLiteral("Create_Html_Filename_Edit1"));
    Create_Html_Filename_Edit1->setGeometry(90, 120, 490, 26);
    label(this, QStringLiteral("Creating HTML file: "), {10, 164});
    Filename_label2 = label(this, {}, {160, 164}, "Filename_label2");
    Filename_label2->setMinimumWidth(420);
    label(this, QStringLiteral("Time Remaining: "), {10, 194});
    Count_downLabel1 = label(this, {}, {160, 194}, "Count_downLabel1");
    Count_downLabel1->setMinimumWidth(60);
    Create_html_Save_Button1 = button(this, "Create_html_Save_Button1", "Save", {10, 250, 100, 28});
    Create_html_close_Button1 =
        button(this, "Create_html_close_Button1", "Close", {120, 250, 100, 28});
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(700);
    connect(Timer1, &QTimer::timeout, this, richtext::reportingErrors(this, &HtmlFileNameWindow::countDown));
    connect(Create_html_Save_Button1, &QPushButton::clicked, this, richtext::reportingErrors(this, &HtmlFileNameWindow::savePage));
    connect(Create_html_close_Button1, &QPushButton::clicked, this, richtext::reportingErrors(this, &QWidget::close));
    richtext::behaveAsDialog(this, {Create_html_Save_Button1, Create_html_close_Button1});
    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

void HtmlFileNameWindow::onActivated() {
    // The name's length is capped so the folder, file name and page name together stay within 255
    // characters, with at least 1 allowed. Example: folder 40 and file name 20 leave 195.
    const int room = 255 - static_cast<int>(main_.folder().size() + main_.fileName().size());
    Create_Html_Filename_Edit1->setMaxLength(std::max(1, room));
    Filename_label2->clear();
    Count_downLabel1->clear();
    // Stopping the timer on activation drops any count-down left from an earlier save.
    Timer1->stop();
    // Each activation proposes "Index.Html" again.
    Create_Html_Filename_Edit1->setText(QStringLiteral("Index.Html"));
    Create_Html_Filename_Edit1->setFocus();
}

fs::path HtmlFileNameWindow::target() const {
    // The name typed is taken relative to the current folder and read anew at each call.
    return currentFolder() / Create_Html_Filename_Edit1->text().toStdString();
}

void HtmlFileNameWindow::savePage() {
    // The staged page is read before the lock is taken; only the write into the target's folder is
    // done under it.
    const std::string page = store::readWholeFile(stagingPage());
    const store::FolderLock lock(store::folderOf(target()));
    store::replaceWholeFile(target(), page);
    Filename_label2->setText(Create_Html_Filename_Edit1->text());
    // With a 700 ms interval the labels show 5 down to 0, and the page opens on the sixth tick,
    // about 4.2 seconds after Save.
    countDown_ = 6;
    Timer1->start();
}

void HtmlFileNameWindow::countDown() {
    --countDown_;
    Count_downLabel1->setText(QString::number(countDown_));
    if (countDown_ > 0)
        return;
    Timer1->stop();
    // target() is read from the edit here again, at opening time.
    platform::launcher().openWith(main_.browserProgram().toStdString(), target().string());
    // The callback is optional; it runs after the browser is started and before the window closes.
    if (pageOpened_)
        pageOpened_();
    close();
}

MainMenuWindow::MainMenuWindow(QWidget* parent) : QWidget(parent, kOnTop) {
    setObjectName(
        QStringLiteral("TCreate_main_Index_Menu_For_All_Of_the_Created_HTML_Files_Form1"));
    setWindowTitle(
        QStringLiteral("Create A Main_Index.html, Menu For All Of The Created Index.html Files"));
    setFixedSize(560, 150);
    label(this,
          QStringLiteral(
              "Do you want to create a Main_Index.html files for all the created  HTML files ????"),
          {10, 14});
    Creating_Label1 =
        label(this, QStringLiteral("Creating Main_Index.html in :  "), {10, 50}, "Creating_Label1");
    Creating_Label1->setMinimumWidth(400);
    Create_A_Main_Menu_Yes_BitBtn1 =
        button(this, "Create_A_Main_Menu_Yes_BitBtn1", "YES", {10, 100, 100, 28});
    Create_A_Main_Menu_No_BitBtn1 =
        button(this, "Create_A_Main_Menu_No_BitBtn1", "NO", {120, 100, 100, 28});
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this,
            richtext::reportingErrors(this, &MainMenuWindow::countDown));
    connect(Create_A_Main_Menu_Yes_BitBtn1, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &MainMenuWindow::createMenu));
    connect(Create_A_Main_Menu_No_BitBtn1, &QPushButton::clicked, this, richtext::reportingErrors(this, &QWidget::close));
    richtext::behaveAsDialog(this, {Create_A_Main_Menu_Yes_BitBtn1, Create_A_Main_Menu_No_BitBtn1});
    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

void MainMenuWindow::onActivated() {
    Timer1->stop();
    // Each activation starts the count-down afresh at 5.
    countDown_ = 5;
    Creating_Label1->clear();
    // What createhtmllist.bat does on Windows, done here at once.
    writeHtmlListing(currentFolder());
}

void MainMenuWindow::createMenu() {
    // The menu is built from the listing file written at activation, not from a new scan of the
    // folder.
    const std::optional<QStringList> listing = readHtmlListing(currentFolder());
    if (!listing) {
        richtext::prompts().inform(QStringLiteral("No HTML Listing Found !!!!"));
        close();
        return;
    }
    // The count-down opens the page, so it starts only once the page is
    // written: after a failed write it would open an old page, or none.
    writePage(platform::fileInFolder(currentFolder(), kMainMenuPage), mainMenuLines(*listing));
    // A second YES during the count-down rewrites the page but does not restart the timer.
    if (!Timer1->isActive())
        Timer1->start();
}

void MainMenuWindow::countDown() {
    // With a 1000 ms interval the label shows 5 down to 1, and the sixth tick opens the page,
    // about six seconds after YES.
    if (countDown_ != 0) {
        Creating_Label1->setText(
            QStringLiteral("Creating Main_Index.html in :  (%1)").arg(countDown_));
        --countDown_;
        return;
    }
    Timer1->stop();
    // Reset so the next YES counts from 5 again.
    countDown_ = 5;
    Creating_Label1->clear();
    // The menu page is opened with explorer.exe rather than the browser program that the file-name
    // window uses.
    platform::launcher().openWith("explorer.exe",
                                  platform::fileInFolder(currentFolder(), kMainMenuPage).string());
    close();
}

}  // namespace vantor::app
