#pragma once
// The two small windows that make file links for notes: the insert-link
// window (TInsert_Link_Form1), whose text goes into the notes as a link, and
// the in-document link window (TIn_Document_Link_Form), which puts the loaded
// record's own document link on the clipboard for the user to paste with a
// page anchor ("#page=2").

#include <QWidget>
#include <filesystem>
#include <functional>

class QLineEdit;
class QPushButton;

namespace vantor::app {

class InsertLinkWindow : public QWidget {
    Q_OBJECT
public:
    // `insertLink` puts the text into the notes as a link.
    InsertLinkWindow(std::filesystem::path workingFolder,
                     std::function<void(const QString&)> insertLink, QWidget* parent = nullptr);

    void onActivated();
    void browse();
    void addLink();

private:
    std::filesystem::path workingFolder_;
    std::function<void(const QString&)> insertLink_;
    QLineEdit* Memo1;
    QPushButton* Browse_Link_File_BitBtn1;
    QPushButton* Add_File_Link_BitBtn1;
    QPushButton* Add_File_Link_Cancel_BitBtn1;
};

class InDocumentLinkWindow : public QWidget {
    Q_OBJECT
public:
    // The loaded record's folder and file name boxes, read on activation.
    InDocumentLinkWindow(std::function<QString()> folder, std::function<QString()> fileName,
                         QWidget* parent = nullptr);

    void onActivated();
    void copyLink();

private:
    std::function<QString()> folder_;
    std::function<QString()> fileName_;
    QLineEdit* In_Document_Link_Form_Memo1;
    QPushButton* In_Document_Link_Form_Copy_Button;
    QPushButton* In_Document_Link_Form_Close_Button;
};

}  // namespace vantor::app
