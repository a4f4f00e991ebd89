/*
 * Tests the prompt service two ways: ScriptedPrompts, which answers prompts() from queues and
 * records every request while it exists, and DesktopPrompts, which shows real Qt boxes and
 * dialogs. Scripted tests queue answers first, then call prompts(), then inspect the recorded
 * requests and the unscripted reports. Desktop tests schedule a zero-delay timer before the
 * blocking call, so the lambda runs inside the modal event loop, reads the active modal widget and
 * presses a button to end it. The find dialog is modeless, so its tests drive it directly and
 * check that its handle survives its owner or service going away.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "richtext/Prompts.h"
#include "testsupport/ScriptedPrompts.h"

namespace vantor::richtext {
namespace {

// Builds a request with only its title set, leaving folder, filters and extension at their
// defaults, so each test fills in just the fields it checks.
FileDialogRequest titled(const QString& title) {
    FileDialogRequest request;
    request.title = title;
    return request;
}

// Answers are taken in queue order: Yes for the first box, then Cancel for the second.
TEST(ScriptedPromptsTest, answersInOrderAndRecordsEveryBox) {
    ScriptedPrompts scripted;
    scripted.answer(Answer::Yes);
    scripted.answer(Answer::Cancel);
    scripted.answer(Answer::Ok);

    EXPECT_EQ(prompts().ask(
                  {"Delete it !!!!", "Vantorwick", Buttons::YesCancel, Icon::None, QPoint(40, 60)}),
              Answer::Yes);
    EXPECT_EQ(
        prompts().ask(
            {"Save Changes to Vantorwick !!!!", {}, Buttons::YesNoCancel, Icon::Question, {}}),
        Answer::Cancel);
    // inform is recorded as a third box with only an Ok button, and it does not add to the
    // unscripted list.
    prompts().inform("Done !!!!");

    ASSERT_EQ(scripted.messages().size(), 3u);
    const Message& first = scripted.messages()[0];
    EXPECT_EQ(first.text, "Delete it !!!!");
    EXPECT_EQ(first.caption, "Vantorwick");
    EXPECT_EQ(first.buttons, Buttons::YesCancel);
    EXPECT_EQ(first.icon, Icon::None);
    EXPECT_EQ(first.topLeft, QPoint(40, 60));
    EXPECT_EQ(scripted.messages()[1].icon, Icon::Question);
    // An empty position in the request is kept as an absent topLeft, not as a default point.
    EXPECT_FALSE(scripted.messages()[1].topLeft.has_value());
    EXPECT_EQ(scripted.messages()[2].buttons, Buttons::Ok);
    // Nothing went unanswered, since every box had a queued answer.
    EXPECT_TRUE(scripted.unscripted().empty());
}

// With nothing queued, each prompt returns its least committal answer and reports itself to the
// onUnscripted callback: four boxes, one file dialog, one font, one printer and a Find Next press
// with no find window open, eight reports in all.
TEST(ScriptedPromptsTest, unscriptedPromptsAnswerCautiouslyAndReport) {
    ScriptedPrompts scripted;
    std::vector<QString> reported;
    scripted.onUnscripted([&](const QString& what) { reported.push_back(what); });

    // Cautious answer per button set: Ok when it is the only choice, No when there is no Cancel,
    // otherwise Cancel.
    const std::pair<Buttons, Answer> cases[] = {{Buttons::Ok, Answer::Ok},
                                                {Buttons::YesNo, Answer::No},
                                                {Buttons::YesCancel, Answer::Cancel},
                                                {Buttons::YesNoCancel, Answer::Cancel}};
    for (const auto& [buttons, expected] : cases) {
        EXPECT_EQ(prompts().ask({"Sure ?", {}, buttons, Icon::None, {}}), expected);
    }
    EXPECT_FALSE(prompts().openFileName(titled("Attach File")).has_value());
    EXPECT_FALSE(prompts().chooseFont(QFont("Times New Roman", 12)).has_value());
    QPrinter printer;
    EXPECT_FALSE(prompts().setUpPrinter(printer));
    scripted.pressFindNext("x");

    // Reports keep call order, so the four asks are 0 to 3 and the file dialog is 4; each reads as
    // a kind, a colon and the prompt's text or title.
    ASSERT_EQ(reported.size(), 8u);
    EXPECT_EQ(reported[0], "ask: Sure ?");
    EXPECT_EQ(reported[4], "open file: Attach File");
}

// File answers are shared by open and save dialogs in call order, so the path goes to the open
// dialog and the queued nullopt makes the save return nothing.
TEST(ScriptedPromptsTest, fileFontAndPrintDialogsTakeQueuedAnswers) {
    ScriptedPrompts scripted;
    scripted.chooseFile(QString("/r/Case/a.doc"));
    scripted.chooseFile(std::nullopt);
    scripted.chooseFontAnswer(QFont("Arial", 14));
    // An answer of true with a path sets the printer up for PDF output to that file, as the checks
    // after setUpPrinter show.
    scripted.answerPrint(true, "/tmp/out.pdf");

    FileDialogRequest request = titled("Attach File");
    request.startFolder = "/r";
    // Four pipe-separated pieces make two filters, which the recorded request keeps.
    request.filters = filtersFromPipeList("All Files|*.*|Word (*.doc)|*.doc");
    EXPECT_EQ(prompts().openFileName(request), QString("/r/Case/a.doc"));
    FileDialogRequest save = titled("Amendment Log");
    save.defaultExtension = ".rtf";
    EXPECT_FALSE(prompts().saveFileName(save));
    EXPECT_EQ(prompts().chooseFont(QFont("Times New Roman", 12))->family(), "Arial");
    QPrinter printer;
    EXPECT_TRUE(prompts().setUpPrinter(printer));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), "/tmp/out.pdf");

    // Each request is recorded as given, so the test checks what the caller asked for as well as
    // what it got back; unusedAnswers of zero shows every queued answer was taken.
    ASSERT_EQ(scripted.openRequests().size(), 1u);
    EXPECT_EQ(scripted.openRequests()[0].startFolder, "/r");
    ASSERT_EQ(scripted.openRequests()[0].filters.size(), 2u);
    EXPECT_EQ(scripted.saveRequests()[0].defaultExtension, ".rtf");
    EXPECT_EQ(scripted.fontRequests()[0].family(), "Times New Roman");
    EXPECT_EQ(scripted.printRequests(), 1);
    EXPECT_TRUE(scripted.unscripted().empty());
    EXPECT_EQ(scripted.unusedAnswers(), 0);
}

// Pieces pair up as description then pattern; the seven pieces here make three pairs and the
// unpaired last piece is dropped, while an empty list gives no filters.
TEST(FileFiltersTest, pipeListsBecomeDescriptionPatternPairs) {
    const auto filters =
        filtersFromPipeList("All Files|*.*|Word (*.doc)|*.doc|Web|*.htm;*.html|dangling");
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].description, "All Files");
    EXPECT_EQ(filters[0].patterns, "*.*");
    EXPECT_EQ(filters[2].patterns, "*.htm;*.html");
    EXPECT_TRUE(filtersFromPipeList("").empty());
}

// The scripted find window is only recorded when shown; pressFindNext plays a press of Find Next
// with the given text, match-case and whole-word flags, and passes it to the callback given to
// showFind.
TEST(ScriptedPromptsTest, findDialogPassesRequestsToItsWindowUntilClosed) {
    ScriptedPrompts scripted;
    std::vector<FindRequest> requests;
    QWidget owner;
    auto find = prompts().showFind({&owner, QPoint(100, 30), "", [&](const FindRequest& request) {
                                        requests.push_back(request);
                                    }});
    ASSERT_EQ(scripted.findsShown().size(), 1u);
    EXPECT_EQ(scripted.findsShown()[0].owner, &owner);
    EXPECT_EQ(scripted.findsShown()[0].topLeft, QPoint(100, 30));

    scripted.pressFindNext("Smith", true, false);
    scripted.pressFindNext("Smith", false, true);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].text, "Smith");
    EXPECT_TRUE(requests[0].matchCase);
    EXPECT_FALSE(requests[0].wholeWord);
    EXPECT_TRUE(requests[1].wholeWord);

    // Once the handle closes it, a further press reaches no callback and is counted as unscripted
    // instead, with a silent handler installed for that expected report.
    find->close();
    EXPECT_FALSE(find->isOpen());
    EXPECT_FALSE(scripted.findOpen());
    scripted.onUnscripted([](const QString&) {});
    scripted.pressFindNext("Smith");
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(scripted.unscripted().size(), 1u);
}

// The handle is kept past the ScriptedPrompts that made it, and closing and destroying it
// afterwards must not touch the service that is gone.
TEST(ScriptedPromptsTest, findHandleMayOutliveTheScriptedService) {
    std::unique_ptr<FindDialogHandle> find;
    {
        ScriptedPrompts scripted;
        find = prompts().showFind({nullptr, {}, "", [](const FindRequest&) {}});
    }
    find->close();
    find.reset();
}

// The real boxes, answered by pressing their buttons from the event loop.
TEST(DesktopPromptsTest, messageBoxShowsTextButtonsIconAndPlace) {
    DesktopPrompts desktop;
    QString text;
    QPoint where;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::Information;
    // A zero-delay singleShot runs only once ask has entered the box's modal loop, so the lambda
    // finds the box as the active modal widget and ends it by clicking No.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        where = box->pos();
        buttons = box->standardButtons();
        icon = box->icon();
        box->button(QMessageBox::No)->click();
    });
    const Answer answer =
        desktop.ask({"Exit !!!!", "Vantorwick", Buttons::YesNoCancel, Icon::None, QPoint(120, 80)});

    // Buttons::YesNoCancel maps to three standard buttons, Icon::None to NoIcon, and topLeft
    // becomes the box's position.
    EXPECT_EQ(answer, Answer::No);
    EXPECT_EQ(text, "Exit !!!!");
    EXPECT_EQ(where, QPoint(120, 80));
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(icon, QMessageBox::NoIcon);
}

// A short text under a long caption: the box is widened so that the title
// bar shows the caption whole.
TEST(DesktopPromptsTest, messageBoxIsWideEnoughForItsCaption) {
    DesktopPrompts desktop;
    const QString caption = "Vantorwick Casenotes Editor v1.3r5";
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    desktop.ask({"Done !!!!", caption, Buttons::Ok, Icon::None, {}});
    // The box must be at least as wide as captionFittingWidth of its caption, which for this long
    // caption exceeds the width fitting a short text.
    EXPECT_GE(width, captionFittingWidth(caption));
    EXPECT_GT(captionFittingWidth(caption), captionFittingWidth("Done"));
}

// Filter pairs become Qt name filters with the pattern in brackets and *.* shown as *; choosing
// log and accepting gives log.rtf in the start folder, since the default extension is added to a
// name without one.
TEST(DesktopPromptsTest, saveDialogTakesTitleFolderFiltersAndExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DesktopPrompts desktop;
    FileDialogRequest request = titled("Amendment Log");
    request.startFolder = dir.path();
    request.filters = filtersFromPipeList("rtf|*.rtf|All Files|*.*");
    request.defaultExtension = ".rtf";
    QString title;
    QString folder;
    QStringList filters;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        dialog->selectFile("log");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const std::optional<QString> chosen = desktop.saveFileName(request);

    EXPECT_EQ(title, "Amendment Log");
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(filters, (QStringList{"rtf (*.rtf)", "All Files (*)"}));
    EXPECT_EQ(chosen, QDir(dir.path()).absoluteFilePath("log.rtf"));
}

// showFind returns at once, so the dialog, a child of the owner named FindDialog, can be found and
// its widgets driven by object name while it is open.
TEST(DesktopPromptsTest, findDialogIsModelessAndSendsFindNext) {
    DesktopPrompts desktop;
    auto owner = std::make_unique<QWidget>();
    std::vector<FindRequest> requests;
    auto find = desktop.showFind(
        {owner.get(), QPoint(50, 60), "abc", [&](const FindRequest& r) { requests.push_back(r); }});
    auto* dialog = owner->findChild<QWidget*>("FindDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(find->isOpen());
    EXPECT_EQ(dialog->pos(), QPoint(50, 60));

    dialog->findChild<QLineEdit*>("findTextEdit")->setText("Smith");
    dialog->findChild<QCheckBox*>("matchCaseCheckBox")->setChecked(true);
    dialog->findChild<QPushButton*>("findNextButton")->click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, "Smith");
    EXPECT_TRUE(requests[0].matchCase);
    EXPECT_FALSE(requests[0].wholeWord);

    dialog->findChild<QPushButton*>("cancelButton")->click();
    EXPECT_FALSE(find->isOpen());
    // The owner may go first; the handle then has nothing left to close.
    owner.reset();
    // Deleting the owner also deleted its child dialog, so the handle still reports closed and
    // resetting it must not touch the freed dialog.
    EXPECT_FALSE(find->isOpen());
    find.reset();
}

}  // namespace
}  // namespace vantor::richtext
