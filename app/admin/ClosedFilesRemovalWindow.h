#pragma once
// The removal of a client's closed files: for the client shown in the main
// window, deletes the documents and notes of the closed records and drops
// those records from the register, optionally every HTML page too, and then
// restarts the product. The data files are backed up first; the documents
// and notes are gone for good, which is the point.

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantor::app {

// "File Being Deleted": names each document while it goes.
class FileBeingDeletedWindow : public QWidget {
    Q_OBJECT
public:
    explicit FileBeingDeletedWindow(QWidget* parent = nullptr);
    void showFile(const QString& fileName);

private:
    QLabel* File_Being_Shredded_Label3;
};

// The main window's client boxes, read each time the window is activated.
struct ShownClient {
    std::function<QString()> name;
    std::function<QString()> reference;
};

class ClosedFilesRemovalWindow : public QWidget {
    Q_OBJECT
public:
    ClosedFilesRemovalWindow(ShownClient client, std::function<void()> endProgram,
                             QWidget* parent = nullptr);

    FileBeingDeletedWindow& progressWindow() const { return *progress_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onActivated();
    void deleteClosedFiles();

    ShownClient client_;
    std::function<void()> endProgram_;
    QLineEdit* Clients_Name_Edit1;
    QLineEdit* Clients_Ref_Edit1;
    QPushButton* Shredd_BitBtn1;
    QPushButton* Shredd_Records_Close_BitBtn1;
    FileBeingDeletedWindow* progress_;
};

}  // namespace vantor::app
