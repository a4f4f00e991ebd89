// The main window's decisions without a window: captions, the enabling
// rules, the record written from the boxes, the view table, title look-up,
// the length warning and the attach checks.

#include <QTest>

#include "app/shell/RecordCommands.h"
#include "store/Layout.h"

using namespace vantor::app;
using vantor::store::CaseRecord;

class RecordCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void mainCaption_spacesFollowTitleLength_data();
    void mainCaption_spacesFollowTitleLength();
    void minimisedCaption_data();
    void minimisedCaption();
    void startControls_byAccessLevel();
    void closedStamp_locksBelowAdministrator_data();
    void closedStamp_locksBelowAdministrator();
    void recordFromBoxes_roundTripsAndCutsToCapacity();
    void recordFromBoxes_unstorableCharacter_namesTheBox();
    void viewTable_matchesMenuPositions();
    void viewTexts_nameTheUser();
    void recordNumberOfTitle_firstMatchIgnoringCase();
    void titleLess_ignoresCase();
    void lengthWarning_data();
    void lengthWarning();
    void attach_folderAndNameLimit();
    void documentToOpen_joinsWithoutSeparator();
};

// The rows fit spaces = 75 - length/2 with integer halving: 20 gives 65, 60 gives 45, 21 gives
// 75-10 = 64, and 0 gives 75.
void RecordCommandsTest::mainCaption_spacesFollowTitleLength_data() {
    QTest::addColumn<int>("titleLength");
    QTest::addColumn<int>("spaces");
    QTest::newRow("20 characters") << 20 << 65;
    QTest::newRow("60 characters") << 60 << 45;
    QTest::newRow("odd length rounds toward zero") << 21 << 64;
    QTest::newRow("empty title") << 0 << 75;
}

void RecordCommandsTest::mainCaption_spacesFollowTitleLength() {
    QFETCH(int, titleLength);
    QFETCH(int, spaces);
    const QString title(titleLength, QLatin1Char('T'));
    const QString expected =
        "Vantorwick v1.3r9 - " + title + QString(spaces, QLatin1Char(' ')) +
        "**** Please press, the (F1) button, to show more information about Vantorwick. **** ";
    QCOMPARE(mainCaption(title), expected);
}

// Below Administrator the caption is the client, or the whole title when the client is empty. An
// administrator gets the same text cut to 16 characters plus " (Admin)": "Bartholomew-Smythe"
// becomes "Bartholomew-Smyt", and the title becomes "Case of the very".
void RecordCommandsTest::minimisedCaption_data() {
    QTest::addColumn<AccessLevel>("level");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("expected");
    const QString title = "Case of the very long title here";
    QTest::newRow("user, client") << AccessLevel::Unrestricted << "Smith"
                                  << "Smith";
    QTest::newRow("user, no client") << AccessLevel::RestrictedA << "" << title;
    QTest::newRow("admin, client") << AccessLevel::Administrator << "Smith"
                                   << "Smith (Admin)";
    QTest::newRow("admin, long client cut to 16")
        << AccessLevel::Administrator << "Bartholomew-Smythe"
        << "Bartholomew-Smyt (Admin)";
    QTest::newRow("admin, no client: title cut to 16") << AccessLevel::Administrator << ""
                                                       << "Case of the very (Admin)";
}

void RecordCommandsTest::minimisedCaption() {
    QFETCH(AccessLevel, level);
    QFETCH(QString, client);
    QFETCH(QString, expected);
    QCOMPARE(vantor::app::minimisedCaption(level, client, "Case of the very long title here"),
             expected);
}

// Only Unrestricted gets any control on; passing false instead of true clears editWord alone.
// Every other level starts with all controls off.
void RecordCommandsTest::startControls_byAccessLevel() {
    const EditingControls all{true, true, true, true, true, true, true};
    EditingControls noEditor = all;
    noEditor.editWord = false;
    QCOMPARE(startControls(AccessLevel::Unrestricted, true), all);
    QCOMPARE(startControls(AccessLevel::Unrestricted, false), noEditor);
    for (AccessLevel level : {AccessLevel::RestrictedA, AccessLevel::RestrictedB,
                              AccessLevel::Administrator, AccessLevel::Other}) {
        QCOMPARE(startControls(level, true), EditingControls{});
    }
}

void RecordCommandsTest::closedStamp_locksBelowAdministrator_data() {
    QTest::addColumn<AccessLevel>("level");
    QTest::addColumn<QString>("closedBy");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("user, closed record") << AccessLevel::Unrestricted << "anna" << false;
    QTest::newRow("restricted, closed record") << AccessLevel::RestrictedB << "anna" << false;
    QTest::newRow("user, open record") << AccessLevel::RestrictedA << "" << true;
    QTest::newRow("admin, closed record") << AccessLevel::Administrator << "anna" << true;
}

// The start state is every control off, so this also checks that the closed stamp never turns on
// New, Attach or Clear Screen. The four record controls come on when the record has no closer or
// the level is Administrator.
void RecordCommandsTest::closedStamp_locksBelowAdministrator() {
    QFETCH(AccessLevel, level);
    QFETCH(QString, closedBy);
    QFETCH(bool, enabled);
    // New, Attach and Clear Screen keep their state whatever the record.
    const EditingControls start = startControls(AccessLevel::RestrictedA, true);
    const EditingControls after = afterClosedStampChange(start, level, closedBy);
    QCOMPARE(after.modifyRecord, enabled);
    QCOMPARE(after.deleteRecord, enabled);
    QCOMPARE(after.editWord, enabled);
    QCOMPARE(after.openClosedBox, enabled);
    QCOMPARE(after.newRecord, false);
    QCOMPARE(after.attachFile, false);
    QCOMPARE(after.clearScreen, false);
}

// The store holds client_name as the Windows-1252 byte 0xFC, which the box shows as "ü".
// Converting back must give the identical record.
void RecordCommandsTest::recordFromBoxes_roundTripsAndCutsToCapacity() {
    CaseRecord record;
    record.client_name = "M\xfcller";  // Windows-1252 u-umlaut
    record.title = "Statement";
    record.closed_at = "14:07";
    const RecordBoxes boxes = boxesFromRecord(record);
    QCOMPARE(boxes.clientName, QString::fromUtf8("Müller"));
    QCOMPARE(boxes.closedAt, "14:07");
    QCOMPARE(*recordFromBoxes(boxes).record, record);

    // The store cuts a value to its field when it is written.
    RecordBoxes longBoxes;
    longBoxes.title = QString(300, QLatin1Char('x'));
    // The record itself keeps all 300 characters; only encoding into the store's layout cuts the
    // title to its 255-character field.
    const CaseRecord longRecord = *recordFromBoxes(longBoxes).record;
    const CaseRecord stored =
        vantor::store::decodeRecord<CaseRecord>(vantor::store::encodeRecord(longRecord).data());
    QCOMPARE(stored.title.size(), std::size_t{255});
}

// "á" exists in Windows-1252 but "ř" (U+0159) does not, so the conversion yields no record. It
// names "ř" and the Filename box, and the user message quotes the character.
void RecordCommandsTest::recordFromBoxes_unstorableCharacter_namesTheBox() {
    RecordBoxes boxes;
    boxes.clientName = "Smith";
    boxes.fileName = QString::fromUtf8("zpráva-ř.doc");
    const BoxesToRecord result = recordFromBoxes(boxes);
    QVERIFY(!result.record);
    QCOMPARE(result.refusal->character, QChar(0x0159));
    QCOMPARE(result.refusal->boxLabel, "Filename");
    QVERIFY(unstorableMessage(*result.refusal).contains(QChar(0x0159)));
}

// There are 16 entries, each at its own index, with separators at 5, 10 and 13; any position past
// the end gives nullptr.
void RecordCommandsTest::viewTable_matchesMenuPositions() {
    const auto table = viewTable();
    QCOMPARE(table.size(), std::size_t{16});
    for (std::size_t i = 0; i < table.size(); ++i) {
        QCOMPARE(table[i].position, static_cast<int>(i));
    }
    for (int separator : {5, 10, 13}) {
        QCOMPARE(viewAt(separator)->kind, ViewKind::Separator);
    }
    QCOMPARE(QString(viewAt(4)->listName), "listoffiles1");
    QCOMPARE(QString(viewAt(2)->listName), "listofmofiedfiles1");
    QCOMPARE(QString(viewAt(3)->listName), "listofdeletedfiles");
    QCOMPARE(QString(viewAt(15)->listName), "All_Open_Reminders_For_Today_by_user_ListBox1");
    QCOMPARE(viewAt(7)->filter, vantor::store::RecordView::ClosedBy);
    QCOMPARE(viewAt(8)->headerLeft, 730);
    QVERIFY(viewAt(16) == nullptr);
}

// Captions and headers carry the user name passed in; the refusals for views 6 and 2 are the texts
// shown when the client/ref boxes are empty.
void RecordCommandsTest::viewTexts_nameTheUser() {
    QCOMPARE(viewCaption(6, "anna"), "Open Records by anna");
    QCOMPARE(viewCaption(15, "anna"), "Show All Todays Reminders For: anna");
    QCOMPARE(viewHeader(7, "anna"), "List all closed records, closed by: anna");
    QCOMPARE(viewHeader(8, "anna"), "List all modified records, modified by anna");
    QCOMPARE(viewRefusal(6),
             "You can not display any opened by records, if the client/ref fields are empty !!!!");
    QCOMPARE(viewRefusal(2),
             "You can not display any modified records if the client/ref fields are empty !!!!");
    QCOMPARE(centredOverList(177), 816);
}

// Matching ignores case and takes the first hit, so "BETA" finds index 1 ("beta"), not 2; no match
// and an empty title both give -1.
void RecordCommandsTest::recordNumberOfTitle_firstMatchIgnoringCase() {
    const QStringList master{"Alpha", "beta", "BETA", "Gamma"};
    QCOMPARE(recordNumberOfTitle(master, "BETA"), 1);
    QCOMPARE(recordNumberOfTitle(master, "gamma"), 3);
    QCOMPARE(recordNumberOfTitle(master, "Delta"), -1);
    QCOMPARE(recordNumberOfTitle(master, ""), -1);
}

// Order ignores letter case, and the expected result puts "_under" ahead of every letter. A stable
// sort keeps equal titles in their given order.
void RecordCommandsTest::titleLess_ignoresCase() {
    QStringList titles{"beta", "Alpha", "alpha2", "Gamma", "_under"};
    std::stable_sort(titles.begin(), titles.end(), titleLess);
    QCOMPARE(titles, (QStringList{"_under", "Alpha", "alpha2", "beta", "Gamma"}));
}

// Only lengths above 70 beep, and only when the setting is exactly "True"; the lower-case "true"
// row shows the comparison is case-sensitive.
void RecordCommandsTest::lengthWarning_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("beeps");
    QTest::newRow("70, on") << 70 << "True" << false;
    QTest::newRow("71, on") << 71 << "True" << true;
    QTest::newRow("71, off") << 71 << "False" << false;
    QTest::newRow("71, lower-case true is off") << 71 << "true" << false;
}

void RecordCommandsTest::lengthWarning() {
    QFETCH(int, length);
    QFETCH(QString, setting);
    QFETCH(bool, beeps);
    QCOMPARE(lengthWarningBeeps(length, setting), beeps);
    QCOMPARE(titleLengthHint(length), "Length Of Record Title = " + QString::number(length));
    QCOMPARE(fileNameLengthHint(length), "Length Of FileName = " + QString::number(length));
}

// The folder keeps its trailing separator, and a file at the root gets "/" as its folder.
void RecordCommandsTest::attach_folderAndNameLimit() {
    const AttachedFile file = attachedFile("/media/case/letters/reply.doc");
    QCOMPARE(file.fileName, "reply.doc");
    QCOMPARE(file.folder, "/media/case/letters/");
    QCOMPARE(attachedFile("/a.doc").folder, "/");

    // The folder is 202 characters, so a 48-character name totals 250 and passes, while 49 gives
    // 251 and is refused.
    const QString folder = "/" + QString(200, QLatin1Char('f')) + "/";  // 202 characters
    QVERIFY(!attachTooLong(attachedFile(folder + QString(48, QLatin1Char('n')))));
    QVERIFY(attachTooLong(attachedFile(folder + QString(49, QLatin1Char('n')))));
}

// The folder and name are joined as given, with no separator added. A 300-character folder plus
// "n" (301 characters) comes back cut to 256, and the notes file is the document path with ".txt"
// appended.
void RecordCommandsTest::documentToOpen_joinsWithoutSeparator() {
    QCOMPARE(documentToOpen("R:\\Case\\", "a.doc"), "R:\\Case\\a.doc");
    QCOMPARE(documentToOpen(QString(300, 'p'), "n").size(), 256);
    QCOMPARE(notesFileFromBoxes("/case/", "a.doc"), "/case/a.doc.txt");
}

QTEST_APPLESS_MAIN(RecordCommandsTest)
#include "RecordCommandsTest.moc"
