// The main window's state without a window: the record shown, the view and
// its client, the enabled editing controls by access level and closed stamp,
// and what each record command may do with the boxes as they are.

#include <QTest>

#include "app/shell/MainWindowState.h"

using namespace vantor::app;
using Plan = MainWindowState::ModifyPlan;
using StatusChange = MainWindowState::StatusChange;

// Registering these types with Qt's meta-type system lets them be QTest data columns and be read
// back with QFETCH. addColumn and QFETCH do not compile for an unregistered type.
Q_DECLARE_METATYPE(AccessLevel)
Q_DECLARE_METATYPE(RecordBoxes)
Q_DECLARE_METATYPE(EditingControls)
Q_DECLARE_METATYPE(StatusChange)

namespace {

// Modify gives this refusal when the client name box is empty, and so does the outside-editor
// plan. Two tests compare against it, so every character, including the spacing and the four
// exclamation marks, must match what the state class returns.
const QString kEmptyModify = "You can not MODIFY an Empty Record !!!!";
// Modify returns this refusal when someone below administrator has changed the title away from the
// loaded one. A rename also makes the old box title count as changed, which is why it appears
// again after recordRenamed.
const QString kTitleRefused =
    "You Do not Have The Required Permissions to MODIFY the Record's Title !!!!";

// A record as the boxes show it after a pick from a list.
RecordBoxes shownRecord(const QString& closedBy = {}, const QString& deletedBy = {}) {
    // The box set starts default-constructed, so every field not set below (the created and
    // modified stamps, for example) stays empty.
    RecordBoxes boxes;
    boxes.clientName = "Smith";
    boxes.clientRef = "S/1";
    // The status comes only from the closed name. shownRecord("x") gives "CLOSED". A record with
    // only a deleted name keeps "OPEN", so the deleted rows test deletion without closure.
    boxes.status = closedBy.isEmpty() ? "OPEN" : "CLOSED";
    boxes.title = "Statement";
    boxes.fileName = "statement.pdf";
    boxes.closedBy = closedBy;
    boxes.deletedBy = deletedBy;
    return boxes;
}

// Every control on but the ones named off.
EditingControls allBut(std::initializer_list<bool EditingControls::*> off) {
    // Seven initialisers, one per member in declaration order, so allBut({}) is every control on.
    // If EditingControls gains or loses a member, this list must follow.
    EditingControls c{true, true, true, true, true, true, true};
    // Each pointer-to-member clears that one field. A duplicate entry only clears the same field
    // twice.
    for (bool EditingControls::*control : off)
        c.*control = false;
    return c;
}

// The four controls that a shown closed stamp switches off below administrator level. They are
// used both to switch them off (allBut) and to build the set where only they are on (fourOnly).
const std::initializer_list<bool EditingControls::*> kLockedByClosedRecord{
    &EditingControls::modifyRecord, &EditingControls::deleteRecord, &EditingControls::editWord,
    &EditingControls::openClosedBox};

}  // namespace

// Each *_data slot fills a table that the following slot of the same name runs once per row. Every
// test builds its own MainWindowState, so no state carries between rows.
class MainWindowStateTest : public QObject {
    Q_OBJECT

private slots:
    void controls_byLevelAndShownRecord_data();
    void controls_byLevelAndShownRecord();
    void controls_beforeStartRules_asMade();
    void commands_byLevelAndRecord_data();
    void commands_byLevelAndRecord();
    void recordShown_pickClearNewRename();
    void views_filterNeedsClientAndRef_data();
    void views_filterNeedsClientAndRef();
    void views_allRemindersAndRefresh();
    void statusChange_followsTheBoxText_data();
    void statusChange_followsTheBoxText();
};

// Three snapshots of the controls: after the start rules, after a closed stamp appears, and after
// the stamp empties again. The third snapshot depends on the second having happened first.
void MainWindowStateTest::controls_byLevelAndShownRecord_data() {
    QTest::addColumn<AccessLevel>("level");
    QTest::addColumn<bool>("editCfg");
    QTest::addColumn<EditingControls>("atStart");
    QTest::addColumn<EditingControls>("closedShown");
    QTest::addColumn<EditingControls>("openShownAfterClosed");

    // Value-initialised, so all seven flags are false.
    const EditingControls none{};
    // Starts from none and turns on only the four closed-lockable controls.
    EditingControls fourOnly = none;
    for (bool EditingControls::*control : kLockedByClosedRecord)
        fourOnly.*control = true;
    const EditingControls all = allBut({});
    const EditingControls noEditor = allBut({&EditingControls::editWord});

    // Unrestricted with edit.cfg: everything is on at start, the four are off while a closed
    // record shows, and all come back when the stamp empties.
    QTest::newRow("no argument") << AccessLevel::Unrestricted << true << all
                                 << allBut(kLockedByClosedRecord) << all;
    // Without edit.cfg only the editor button is off at start. Emptying the closed stamp still
    // turns it on, so the third snapshot is all, not noEditor.
    QTest::newRow("no argument, no edit.cfg")
        << AccessLevel::Unrestricted << false << noEditor << allBut(kLockedByClosedRecord) << all;
    // Started with an argument: New, Attach and Clear stay off whatever is shown.
    for (auto [name, level] : {std::pair{"restricted A", AccessLevel::RestrictedA},
                               std::pair{"restricted B", AccessLevel::RestrictedB},
                               std::pair{"other argument", AccessLevel::Other}}) {
        // Started with an argument, nothing is on and a closed record changes nothing. Emptying
        // the stamp then turns on exactly the four, while New, Attach and Clear stay off.
        QTest::newRow(name) << level << true << none << none << fourOnly;
    }
    // The administrator's closed record leaves the four enabled.
    QTest::newRow("administrator")
        << AccessLevel::Administrator << true << none << fourOnly << fourOnly;
}

// The order matters: construct, apply the start rules, then a non-empty and then an empty closed
// stamp. Each compare reads the result of every call before it.
void MainWindowStateTest::controls_byLevelAndShownRecord() {
    QFETCH(AccessLevel, level);
    QFETCH(bool, editCfg);
    QFETCH(EditingControls, atStart);
    QFETCH(EditingControls, closedShown);
    QFETCH(EditingControls, openShownAfterClosed);

    MainWindowState state(level);
    state.applyStartRules(editCfg);
    QCOMPARE(state.controls(), atStart);
    // A non-empty closed-by name stands for a closed record being shown.
    state.closedStampChanged("anna");
    QCOMPARE(state.controls(), closedShown);
    // An empty name stands for an open record being shown after the closed one.
    state.closedStampChanged("");
    QCOMPARE(state.controls(), openShownAfterClosed);
}

// The constructor alone turns every control on, even at a restricted level. Only applyStartRules
// takes them away.
void MainWindowStateTest::controls_beforeStartRules_asMade() {
    // A set-up that stops before the start rules leaves the controls as made.
    MainWindowState state(AccessLevel::RestrictedA);
    QCOMPARE(state.controls(), allBut({}));
    state.closedStampChanged("anna");
    // The closed-stamp rule still works without the start rules, switching off just the four.
    QCOMPARE(state.controls(), allBut(kLockedByClosedRecord));
}

// Nine columns, and the loop below makes six rows for each of three levels, 18 rows in all. Only
// the "title edited" row differs between levels.
void MainWindowStateTest::commands_byLevelAndRecord_data() {
    QTest::addColumn<AccessLevel>("level");
    QTest::addColumn<RecordBoxes>("boxes");
    QTest::addColumn<QString>("newRefusal");
    QTest::addColumn<QString>("modifyRefusal");
    QTest::addColumn<bool>("restoreTitle");
    QTest::addColumn<bool>("titleChanged");
    QTest::addColumn<bool>("askAboutDeleted");
    QTest::addColumn<QString>("deleteRefusal");
    QTest::addColumn<QString>("closeRefusal");

    // The double space before "!!!!" is part of the expected text.
    const QString noClient =
        "You can only CREATE a new Record, if a Client's Name is supplied  !!!!";
    const QString emptyDelete = "You can not DELETE an Empty Record !!!!";
    const QString deletedTwice = "This Record Has Already Been Deleted !!!!";
    const QString closedTwice = "You can't CLOSED a CLOSED RECORD !!!!";
    RecordBoxes renamed = shownRecord();
    renamed.title = "Witness statement";
    // Default boxes: empty client name and empty title, as Clear Screen leaves them.
    RecordBoxes cleared;  // after Clear Screen
    RecordBoxes closedAndDeleted = shownRecord("anna", "bert");

    for (auto [name, level] : {std::pair{"user", AccessLevel::Unrestricted},
                               std::pair{"restricted", AccessLevel::RestrictedB},
                               std::pair{"admin", AccessLevel::Administrator}}) {
        // The administrator is the only level allowed to change a title, so this flag picks that
        // row's expected plan.
        const bool admin = level == AccessLevel::Administrator;
        // Each row is named "level, case" and starts with the level. The caller then streams the
        // remaining eight columns in the order addColumn declared them.
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(QString("%1, %2").arg(name, what))) << level;
        };
        // An open record: every command goes ahead and the plan changes no title.
        row("open record") << shownRecord() << ""
                           << "" << false << false << false << ""
                           << "";
        // A closed record: only Close is refused.
        row("closed record") << shownRecord("anna") << ""
                             << "" << false << false << false << "" << closedTwice;
        // A deleted record: Modify asks about the deletion instead of refusing, and Delete refuses
        // a second deletion.
        row("deleted record") << shownRecord({}, "bert") << ""
                              << "" << false << false << true << deletedTwice << "";
        row("closed and deleted") << closedAndDeleted << ""
                                  << "" << false << false << true << deletedTwice << closedTwice;
        // The loaded title differs from the box title. Non-administrators are refused and the
        // title is put back (restoreTitle). The administrator gets titleChanged and no refusal.
        row("title edited") << renamed << "" << (admin ? "" : kTitleRefused) << !admin << admin
                            << false << ""
                            << "";
        // After a clear: New refuses for lack of a client, Modify for an empty record, and Delete
        // for an empty record.
        row("screen cleared") << cleared << noClient << kEmptyModify << false << false << false
                              << emptyDelete << "";
    }
}

void MainWindowStateTest::commands_byLevelAndRecord() {
    QFETCH(AccessLevel, level);
    QFETCH(RecordBoxes, boxes);
    QFETCH(QString, newRefusal);
    QFETCH(QString, modifyRefusal);
    QFETCH(bool, restoreTitle);
    QFETCH(bool, titleChanged);
    QFETCH(bool, askAboutDeleted);
    QFETCH(QString, deleteRefusal);
    QFETCH(QString, closeRefusal);

    MainWindowState state(level);
    // Loads a record titled exactly like shownRecord's title, so only the "title edited" row
    // counts as a title change.
    state.recordShown(3, "Statement");
    // Maps nullopt to an empty QString, so "" in a refusal column means "no refusal".
    const auto text = [](const std::optional<QString>& refusal) {
        return refusal.value_or(QString());
    };
    QCOMPARE(text(state.newRecordRefusal(boxes)), newRefusal);
    // One plan carries the refusal and three flags, so a single planModify call is checked four
    // ways.
    const Plan plan = state.planModify(boxes);
    QCOMPARE(text(plan.refusal), modifyRefusal);
    QCOMPARE(plan.restoreTitle, restoreTitle);
    QCOMPARE(plan.titleChanged, titleChanged);
    QCOMPARE(plan.askAboutDeleted, askAboutDeleted);
    QCOMPARE(text(state.deleteRefusal(boxes)), deleteRefusal);
    // Static: Close looks only at the boxes, not at the level or the loaded title. That is why all
    // three levels share the closeRefusal column.
    QCOMPARE(text(MainWindowState::closeRefusal(boxes)), closeRefusal);

    // The outside editor asks as Modify does, but changes no title.
    const Plan edit = state.planExternalEdit(boxes);
    // The outside editor's refusal depends only on the client name. In the "title edited" row it
    // gives no refusal even for a non-administrator.
    QCOMPARE(text(edit.refusal), boxes.clientName.isEmpty() ? kEmptyModify : QString());
    QCOMPARE(edit.askAboutDeleted, askAboutDeleted);
    QVERIFY(!edit.titleChanged && !edit.restoreTitle);
    // Read Aloud is refused only when the title box is empty, so only the "screen cleared" row
    // expects the quoted text.
    QCOMPARE(text(MainWindowState::readAloudRefusal(boxes)),
             boxes.title.isEmpty() ? "You can not Read Aloud \"No Record !!!!\"" : "");
    // Client details are refused only for an empty client name.
    QCOMPARE(text(MainWindowState::clientDetailsRefusal(boxes)),
             boxes.clientName.isEmpty()
                 ? "The Client's Named field, must be populated with a Client's name !!!!"
                 : "");
}

void MainWindowStateTest::recordShown_pickClearNewRename() {
    MainWindowState state(AccessLevel::Unrestricted);
    // Before any record is shown, the number is -1 and the loaded title is empty.
    QCOMPARE(state.recordNumber(), -1);
    QCOMPARE(state.loadedTitle(), QString());

    // Picked from a list.
    state.recordShown(2, "Statement");
    QCOMPARE(state.recordNumber(), 2);
    QVERIFY(!state.titleEdited("Statement"));
    // titleEdited compares case-sensitively with the loaded title: "statement" differs from
    // "Statement".
    QVERIFY(state.titleEdited("statement"));  // letter case counts
    // Starting from the matching triple (current number, loaded title, box title), each false case
    // below changes one argument.
    QVERIFY(state.stillShows(2, "Statement", "Statement"));
    QVERIFY(!state.stillShows(1, "Statement", "Statement"));

    // Cleared: the record is still the current one, but the boxes no longer
    // show it and Modify refuses for the empty client name.
    QVERIFY(!state.stillShows(2, "Statement", ""));
    // A cleared screen leaves the current record number at 2. Modify is refused for the empty
    // client name, not for a missing record.
    QCOMPARE(state.planModify(RecordBoxes{}).refusal, kEmptyModify);
    QCOMPARE(state.recordNumber(), 2);

    // New: the created record is the one Modify now rewrites.
    state.recordShown(7, "Letter");
    QCOMPARE(state.recordNumber(), 7);
    RecordBoxes boxes = shownRecord();
    boxes.title = "Letter";
    // The box title equals the loaded title, so the plan has neither a refusal nor titleChanged.
    QVERIFY(!state.planModify(boxes).refusal);
    QVERIFY(!state.planModify(boxes).titleChanged);

    // Renamed by Modify: the new title is the loaded one.
    state.recordRenamed("Letter of claim");
    QCOMPARE(state.loadedTitle(), "Letter of claim");
    QVERIFY(!state.stillShows(7, "Letter", "Letter"));
    QCOMPARE(state.planModify(boxes).refusal, kTitleRefused);
}

// Each row pairs a view position with its exact refusal. The four "by" views put a comma before
// "if", and the plain views do not.
void MainWindowStateTest::views_filterNeedsClientAndRef_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("open") << 0
                          << "You can not display any open records if the client/ref fields are "
                             "empty !!!!";
    QTest::newRow("closed") << 1
                            << "You can not display any closed records if the client/ref fields "
                               "are empty !!!!";
    QTest::newRow("modified") << 2
                              << "You can not display any modified records if the client/ref "
                                 "fields are empty !!!!";
    QTest::newRow("deleted") << 3
                             << "You can not display any deleted records if the client/ref "
                                "fields are empty !!!!";
    QTest::newRow("open by") << 6
                             << "You can not display any opened by records, if the client/ref "
                                "fields are empty !!!!";
    QTest::newRow("closed by") << 7
                               << "You can not display any closed by records, if the client/ref "
                                  "fields are empty !!!!";
    QTest::newRow("modified by") << 8
                                 << "You can not display any modified by records, if the "
                                    "client/ref fields are empty !!!!";
    QTest::newRow("deleted by") << 9
                                << "You can not display any deleted by records, if the "
                                   "client/ref fields are empty !!!!";
}

void MainWindowStateTest::views_filterNeedsClientAndRef() {
    QFETCH(int, position);
    QFETCH(QString, refusal);

    // Client missing, ref missing, both missing: each combination alone must refuse.
    for (auto [name, ref] : {std::pair{"", "S/1"}, std::pair{"Smith", ""}, std::pair{"", ""}}) {
        // A fresh state for each combination, so no earlier accepted filter is carried over.
        MainWindowState state(AccessLevel::RestrictedA);
        QCOMPARE(state.requestFilteredView(position, name, ref), refusal);
        // The refused view is still the CurrentView; it filters for no one.
        QCOMPARE(state.currentView(), position);
        // A refused view filters for no one, so the view's client stays empty.
        QCOMPARE(state.viewClientName(), QString());
    }

    MainWindowState state(AccessLevel::RestrictedA);
    // An accepted request returns nullopt and records the client and ref the list was filled for.
    QCOMPARE(state.requestFilteredView(position, "Smith", "S/1"), std::nullopt);
    QCOMPARE(state.currentView(), position);
    QCOMPARE(state.viewClientName(), "Smith");
    QCOMPARE(state.viewClientRef(), "S/1");
    // A later refusal keeps the client the list was last filled for.
    QVERIFY(state.requestFilteredView(position, "Jones", "").has_value());
    QCOMPARE(state.viewClientName(), "Smith");
    // A filtered view refreshes itself after a close or re-open.
    QCOMPARE(MainWindowState::viewToRefresh(position), position);
}

void MainWindowStateTest::views_allRemindersAndRefresh() {
    MainWindowState state(AccessLevel::Administrator);
    QCOMPARE(state.currentView(), kAllRecordsView);
    // The negation tests the optional: an empty result means the view was accepted.
    QVERIFY(!state.requestFilteredView(1, "Smith", "S/1"));
    // Reminder views are entered without the client-and-ref check and become the current view as
    // given.
    state.reminderViewShown(15);
    QCOMPARE(state.currentView(), 15);
    // A reminder view also refreshes itself.
    QCOMPARE(MainWindowState::viewToRefresh(15), 15);
    state.allRecordsShown();
    QCOMPARE(state.currentView(), kAllRecordsView);
    // The master list's titles do not change with close or re-open.
    QCOMPARE(MainWindowState::viewToRefresh(kAllRecordsView), std::nullopt);
}

// Only the exact box text chooses a change, and only when a title is shown.
void MainWindowStateTest::statusChange_followsTheBoxText_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");
    QTest::addColumn<StatusChange>("change");
    QTest::newRow("closed") << "Statement"
                            << "CLOSED" << StatusChange::Close;
    QTest::newRow("open") << "Statement"
                          << "OPEN" << StatusChange::Reopen;
    QTest::newRow("empty entry") << "Statement"
                                 << "" << StatusChange::None;
    // A partial word such as "CLOS" matches neither status and asks for nothing.
    QTest::newRow("typed by hand") << "Statement"
                                   << "CLOS" << StatusChange::None;
    QTest::newRow("letter case counts") << "Statement"
                                        << "closed" << StatusChange::None;
    // With an empty title even "CLOSED" gives no change.
    QTest::newRow("no title") << ""
                              << "CLOSED" << StatusChange::None;
}

void MainWindowStateTest::statusChange_followsTheBoxText() {
    QFETCH(QString, title);
    QFETCH(QString, status);
    QFETCH(StatusChange, change);
    // The rest of the boxes come from shownRecord. Only title and status vary between rows.
    RecordBoxes boxes = shownRecord();
    boxes.title = title;
    boxes.status = status;
    QCOMPARE(MainWindowState::statusChange(boxes), change);
}

// Runs the slots without a GUI application, which suits MainWindowState because it is exercised
// without a window.
QTEST_GUILESS_MAIN(MainWindowStateTest)
#include "MainWindowStateTest.moc"
