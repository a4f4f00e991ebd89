#pragma once
// The windows that make a client's link page and the menu page over all
// pages: the creation list (TCreate_Html_Link_File_Form1), the file-name
// window with its count-down (TCreate_html_filename_form1) and the menu
// window (TCreate_main_Index_Menu_For_All_Of_the_Created_HTML_Files_Form1).
// Pages are written into the current folder, which is the working folder.

#include <QWidget>
#include <functional>
#include <vector>

#include "app/html/HtmlPages.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;

namespace vantor::app {

// What the HTML windows read of the main window.
struct HtmlMainSource {
    QWidget* mainWindow = nullptr;  // the windows are placed against it
    std::function<QString()> clientName;
    std::function<QString()> folder;    // Filepathedit1
    std::function<QString()> fileName;  // filenameedit1
    std::function<QString()> browserProgram;
};

class HtmlFileNameWindow;

class CreateHtmlLinkFileWindow : public QWidget {
    Q_OBJECT
public:
    CreateHtmlLinkFileWindow(HtmlMainSource main, HtmlFileNameWindow& fileNameWindow,
                             QWidget* parent = nullptr);

    // Appends the record to the creation list and shows the window.
    void addRecord(const PageRecord& record);
    std::vector<PageRecord> records() const;

    void onActivated();
    void removeSelectedRecord();
    void clearList();
    // Writes the page to the staging file and asks for its name.
    void createPage();

private:
    HtmlMainSource main_;
    HtmlFileNameWindow& fileNameWindow_;
    QListWidget* Record_Name_Create_Html_ListBox1;
    QListWidget* Record_FileName_Create_Html_ListBox1;
    QListWidget* Record_Filepath_Create_Html_ListBox1;
    QComboBox* Include_Summary_ComboBox1;
    QPushButton* Create_Button1;
    QPushButton* Clear_Create_List;
    QPushButton* Close_Create_List;
    QMenu* creationListMenu_;
};

class HtmlFileNameWindow : public QWidget {
    Q_OBJECT
public:
    // `pageOpened` runs when the count-down has opened the saved page.
    HtmlFileNameWindow(HtmlMainSource main, std::function<void()> pageOpened,
                       QWidget* parent = nullptr);

    void onActivated();
    // Copies the staging page under the typed name and starts the count-down.
    void savePage();
    void countDown();
    int secondsLeft() const { return countDown_; }

private:
    fs::path target() const;

    HtmlMainSource main_;
    std::function<void()> pageOpened_;
    int countDown_ = 0;
    QLineEdit* Create_Html_Filename_Edit1;
    QLabel* Filename_label2;
    QLabel* Count_downLabel1;
    QPushButton* Create_html_Save_Button1;
    QPushButton* Create_html_close_Button1;
    QTimer* Timer1;
};

class MainMenuWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainMenuWindow(QWidget* parent = nullptr);

    void onActivated();
    void createMenu();
    void countDown();

private:
    int countDown_ = 5;
    QLabel* Creating_Label1;
    QPushButton* Create_A_Main_Menu_Yes_BitBtn1;
    QPushButton* Create_A_Main_Menu_No_BitBtn1;
    QTimer* Timer1;
};

// The staging file every "Create" rewrites: index.html in the scratch folder.
fs::path stagingPage();

}  // namespace vantor::app
