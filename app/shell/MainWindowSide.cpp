// The main window's side windows: the about box (F1), the version checker
// (Ctrl+Shift+F1), the background document, the keyword search, and the
// reminders announced when the window first shows.
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <filesystem>

#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "app/side/KeywordSearchWindow.h"
#include "app/side/SideWindows.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "richtext/Ansi.h"
#include "richtext/ErrorHandler.h"
#include "store/ReminderFile.h"

namespace vantor::app {

namespace fs = std::filesystem;

void MainWindow::showAboutBox() {
    if (!aboutBox_)
        aboutBox_ = std::make_unique<AboutBox>(workingFolder_, browserProgram_, this);
    aboutBox_->show();
    aboutBox_->raise();
    aboutBox_->activateWindow();
}

void MainWindow::startVersionChecker() {
    platform::launcher().openWith(kVersionChecker, "");
}

void MainWindow::showBackground() {
    enterWorkingFolder();
    const auto document = backgroundDocument(workingFolder_);
    if (!document) {
        richtext::prompts().inform(kNoBackground);
        return;
    }
    if (filetypecombo1->currentText() == QLatin1String("Dummy"))
        return;
    platform::launcher().openWith(browserProgram_.toStdString(), *document);
}

void MainWindow::keywordSearch() {
    enterWorkingFolder();
    if (searchProgramPresent(workingFolder_)) {
        if (!searchDisclaimer_)
            searchDisclaimer_ = std::make_unique<KeywordSearchDisclaimer>(browserProgram_, this);
        searchDisclaimer_->show();
        searchDisclaimer_->raise();
        return;
    }
    if (!keywordSearch_) {
        keywordSearch_ = std::make_unique<KeywordSearchWindow>(workingFolder_, this);
        keywordSearch_->openHit = [this](const search::Hit& hit, const QString& words) {
            showRecord(hit.recordNumber);
            if (hit.place == search::HitPlace::Notes) {
                // The viewer opens the notes file at the first of the words;
                // the file and the words are its two arguments.
                const QString notes =
                    Filepathedit1->text() + filenameedit1->text() + QStringLiteral(".txt");
                platform::launcher().runCommandLine(
                    "VantorViewer.exe " + platform::quoteArgument(notes.toStdString()) + " " +
                    platform::quoteArgument(words.toStdString()));
            }
        };
    }
    keywordSearch_->show();
    keywordSearch_->raise();
    keywordSearch_->activateWindow();
}

void MainWindow::showRecord(int recordNumber) {
    richtext::runReportingErrors([&] {
        showAllRecords();
        if (recordNumber < 0 || recordNumber >= listoffiles1->count())
            return;
        listoffiles1->selectRowQuietly(recordNumber);
        loadSelectedRecord(listoffiles1);
    });
    raise();
    activateWindow();
}

void MainWindow::announceDueReminders() {
    std::error_code ignored;
    if (fs::exists(platform::fileInFolder(workingFolder_, kQuietRemindersMarker), ignored))
        return;
    std::vector<store::ReminderRecord> due;
    richtext::runReportingErrors([&] {
        const auto today = store::todayKey(platform::clock().now());
        for (const auto& positioned :
             store::ReminderFile(workingFolder_)
                 .openReminders(
                     store::ReminderFilter::OfUserDueByToday, today,
                     richtext::toAnsi(gate_.authorisationCode().left(10)).value_or(std::string())))
            due.push_back(positioned.reminder);
    });
    const auto text = reminderAnnouncement(due);
    if (!text)
        return;
    if (richtext::prompts().ask({*text,
                                 QStringLiteral("Reminders"),
                                 richtext::Buttons::YesNo,
                                 richtext::Icon::Information,
                                 {}}) != richtext::Answer::Yes)
        return;
    // The window has been shown but not yet activated, so the user's name
    // the view filters by has not been taken from the gate yet.
    takeStampName();
    showReminderView(15);
}

}  // namespace vantor::app
