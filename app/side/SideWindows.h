#pragma once
// The main window's side windows: the about box, the keyword-search
// disclaimer with its loading notice (shown when the outside search program
// is on the drive), and the rules of "Show Background" and of the reminders
// announced at start.

#include <QDialog>
#include <QString>
#include <filesystem>
#include <optional>
#include <vector>

#include "store/Records.h"

class QLabel;
class QTimer;

namespace vantor::app {

// The product's and the search program's web pages.
inline const QString kProductPage = QStringLiteral("https://vantorwick.example.org/");
inline const QString kSearchProgramPage = QStringLiteral("https://astrogrep.sourceforge.net/");
// The outside programs and documents, as stored paths on drive R:.
inline constexpr const char* kManualPage = "R:\\Vantorwicks_Operation_Manual.html";
inline constexpr const char* kManualPdf = "Vantorwicks_Operation_Manual.pdf";
inline constexpr const char* kVersionChecker = "R:\\Vantorwicks_Version_Checker.exe";
inline constexpr const char* kSearchProgram = "r:\\astrogrep\\astrogrep.exe";

// The background document "Show Background" opens: the first of the HTML
// page and the three documents that exists, as its stored path; nothing when
// none does.
std::optional<std::string> backgroundDocument(const std::filesystem::path& workingFolder);
inline const QString kNoBackground =
    QStringLiteral("background.doc/background.docx/background.pdf, dont exist !!!!");

// Whether the outside keyword-search program is on the drive; the built-in
// Keyword Search window stands in for it when not.
bool searchProgramPresent(const std::filesystem::path& workingFolder);

// The marker whose presence keeps the start-up reminder box quiet.
inline constexpr std::string_view kQuietRemindersMarker = "quietreminders.txt";
// The box listing reminders due today or overdue, or nothing when there are none.
std::optional<QString> reminderAnnouncement(const std::vector<store::ReminderRecord>& due);

class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(std::filesystem::path workingFolder, QString browserProgram,
             QWidget* parent = nullptr);

    void openProductPage();
    void openManual();
    void startVersionChecker();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::filesystem::path workingFolder_;
    QString browserProgram_;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
};

class LoadingNotice : public QWidget {
    Q_OBJECT
public:
    explicit LoadingNotice(QWidget* parent = nullptr);
    void start();
    int ticks() const { return count_; }

private:
    void tick();
    QLabel* AstroGrep_Loading_Label1;
    QTimer* Timer1;
    QString dots_;
    int count_ = 0;
};

class KeywordSearchDisclaimer : public QDialog {
    Q_OBJECT
public:
    KeywordSearchDisclaimer(QString browserProgram, QWidget* parent = nullptr);

    void openDownloadPage();
    void agree();
    void disagree() { hide(); }

private:
    QString browserProgram_;
};

}  // namespace vantor::app
