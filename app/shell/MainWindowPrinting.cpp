// The main window's side of printing: the record summary drawn on the
// printer, the record's document sent to the printing system, and adding it
// to the print list. The layout and the list live in app/printing.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>

#include "app/printing/DocumentPrinting.h"
#include "app/printing/RecordSummary.h"
#include "app/shell/MainWindow.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"

namespace vantor::app {

using richtext::prompts;

void MainWindow::printRecordSummary() {
    const platform::LocalDateTime moment = platform::clock().now();
    if (filetitleedit1->text().isEmpty()) {
        prompts().inform(QStringLiteral("You can not print an empty record !!!!"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!prompts().setUpPrinter(printer, this))
        return;
    printer.setDocName(filenameedit1->text());
    SummaryHeader header = summaryHeader(
        windowsUserName_, QString::fromStdString(platform::shortDate(moment)),
        QString::fromStdString(platform::longTime(moment)), Clients_Name_Edit1->text(),
        Clients_Ref_Edit1->text(), filetitleedit1->text(), filenameedit1->text());
    if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap::fromImage(productLogo()));
    header.logo = Image1->pixmap().toImage();
    if (!printSummary(printer, header, displayLines(*filecasenotes_with_spelling->document()))) {
        prompts().ask({QStringLiteral("The summary of \"%1\" could not be printed: the printer "
                                      "could not be started.")
                           .arg(filetitleedit1->text()),
                       {},
                       richtext::Buttons::Ok,
                       richtext::Icon::Warning,
                       {}});
    }
}

void MainWindow::printDocument() {
    if (const auto refusal =
            documentPrintRefusal(filenameedit1->text(), filetypecombo1->currentText())) {
        prompts().inform(*refusal);
        return;
    }
    // The hand-off waits for the printing system (seconds for a word file):
    // it runs on a thread of its own and reports when it is over.
    auto* run = new DocumentPrintRun(this);
    connect(run, &DocumentPrintRun::finished, this, [this, run](const QStringList& failures) {
        run->deleteLater();
        if (failures.value(0).isEmpty())
            return;
        prompts().ask({QStringLiteral("The document could not be printed.\n\n") + failures[0],
                       {},
                       richtext::Buttons::Ok,
                       richtext::Icon::Warning,
                       {}});
    });
    run->start({{Filepathedit1->text(), filenameedit1->text()}});
}

void MainWindow::addToPrintList() {
    if (const auto refusal =
            documentPrintRefusal(filenameedit1->text(), filetypecombo1->currentText())) {
        prompts().inform(*refusal);
        return;
    }
    if (publishing_.printList != nullptr) {
        publishing_.printList->addRecord(filetitleedit1->text(), Filepathedit1->text(),
                                         filenameedit1->text());
    }
}

}  // namespace vantor::app
