#pragma once
// The decisions of the main record window, kept out of the window so they
// can be tested alone: records to and from the on-screen boxes, the caption
// texts, which editing controls the access level and the shown record allow,
// the list views with their headers and refusals, and the attach checks.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <span>

#include "app/shell/AccessLevel.h"
#include "store/CaseRegister.h"
#include "store/Records.h"

namespace vantor::app {

// What the record boxes of the main window show, one text per CaseRecord field.
struct RecordBoxes {
    QString clientName, clientRef, status, title, fileName, filePath, fileType, caseNotes;
    QString createdBy, createdDate, createdAt;
    QString modifiedBy, modifiedDate, modifiedAt;
    QString deletedBy, deletedDate, deletedAt;
    QString closedBy, closedDate, closedAt;
    bool operator==(const RecordBoxes&) const = default;
};

RecordBoxes boxesFromRecord(const store::CaseRecord& record);

// The record the boxes describe, each field cut to its capacity when stored.
// Fails with the first character that Windows-1252 cannot hold and the label
// of the box it is in, so the user can be told and nothing is stored.
struct UnstorableText {
    QChar character;
    QString boxLabel;
};
struct BoxesToRecord {
    std::optional<store::CaseRecord> record;
    std::optional<UnstorableText> refusal;
};
BoxesToRecord recordFromBoxes(const RecordBoxes& boxes);
QString unstorableMessage(const UnstorableText& refusal);

// The four stamps of a record as they are set by the commands.
void setCreated(RecordBoxes& boxes, const store::Stamp& stamp);
void setModified(RecordBoxes& boxes, const store::Stamp& stamp);
void setDeleted(RecordBoxes& boxes, const store::Stamp& stamp);
void setClosed(RecordBoxes& boxes, const store::Stamp& stamp);

// The notes file of the record the boxes name, as the system writes it
// (path + file name + ".txt", the two parts cut to their capacity).
QString notesFileFromBoxes(const QString& filePath, const QString& fileName);

// "Vantorwick v1.3r9 - " + title + 2 + (146 - length) div 2 spaces + the F1 hint.
QString mainCaption(const QString& caseTitle);
// The caption and application title while minimised.
QString minimisedCaption(AccessLevel level, const QString& clientName, const QString& caseTitle);

// Which editing controls are enabled.
struct EditingControls {
    bool newRecord = false;
    bool modifyRecord = false;
    bool deleteRecord = false;
    bool editWord = false;
    bool attachFile = false;
    bool openClosedBox = false;
    bool clearScreen = false;
    bool operator==(const EditingControls&) const = default;
};
// At start: everything (Clear Screen too) only without a first argument, the
// editor button only when edit.cfg exists as well.
EditingControls startControls(AccessLevel level, bool editCfgExists);
// A closed record (closed-by box filled) locks Modify, Delete, the editor
// button and the open/closed box below administrator level; any other record
// enables the four. New, Attach and Clear Screen are left as they were.
EditingControls afterClosedStampChange(EditingControls current, AccessLevel level,
                                       const QString& closedBy);

// The views of the list menu, by their position (the CurrentView number).
enum class ViewKind { AllRecords, Filtered, Reminders, Separator };
struct ViewInfo {
    int position;
    ViewKind kind;
    const char* entryName;  // the menu entry's object name
    const char* listName;   // the list's object name; empty for separators
    std::optional<store::RecordView> filter;
    int headerLeft = 0;  // Label3's left edge for record views
};
inline constexpr int kAllRecordsView = 4;
std::span<const ViewInfo> viewTable();
const ViewInfo* viewAt(int position);
// The entry's caption; the "by" entries and the user's reminder entries name the user.
QString viewCaption(int position, const QString& stampName);
// Label3 of a record view.
QString viewHeader(int position, const QString& stampName);
// The refusal of a filtered view when the client name or reference is empty.
QString viewRefusal(int position);

inline constexpr int kListLeft = 616;
inline constexpr int kListWidth = 577;
// Label7 is centred over the lists.
inline int centredOverList(int labelWidth) {
    return kListLeft + (kListWidth - labelWidth) / 2;
}

// Whether a list entry names a title: equal ignoring letter case.
bool sameTitle(const QString& entry, const QString& title);
// The RecordNumber of a list entry: the first master-list entry equal to it
// ignoring letter case, or -1.
int recordNumberOfTitle(const QStringList& masterTitles, const QString& title);
// The order of the filtered lists: by text, ignoring letter case.
bool titleLess(const QString& a, const QString& b);

// The hint of the length warnings, and whether the warning beeps.
QString titleLengthHint(int length);
QString fileNameLengthHint(int length);
bool lengthWarningBeeps(int length, const QString& beepSetting);

// The boxes an attached file fills: its name and its folder with a trailing separator.
struct AttachedFile {
    QString fileName;
    QString folder;
};
AttachedFile attachedFile(const QString& chosenPath);
// The attach button refuses a folder and name longer than 250 together.
bool attachTooLong(const AttachedFile& file);

// The document a list's double-click opens: path and name, each cut to 255,
// with nothing between them.
QString documentToOpen(const QString& filePath, const QString& fileName);

}  // namespace vantor::app
