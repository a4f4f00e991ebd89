/*
 * Converts between the window's text boxes and stored case records, and supplies the fixed texts,
 * control states and list-view table the main window draws from. One table of member pointers
 * pairs every box with its record field and label, so loading and saving walk the boxes in the
 * same order. Text passes through richtext's Windows-1252 conversion in both directions, and
 * saving stops at the first box that cannot be converted. The view functions are keyed by the same
 * position numbers as kViews, which are also the CurrentView values.
 */
#include "app/shell/RecordCommands.h"

#include <QFileInfo>
#include <algorithm>

#include "richtext/Ansi.h"
#include "store/Text.h"

namespace vantor::app {

using richtext::fromAnsi;
using store::CaseRecord;

namespace {

// The boxes in CaseRecord field order, with the labels the user sees.
struct BoxField {
    QString RecordBoxes::*box;
    std::string CaseRecord::*field;
    const char* label;
};
// There is one entry per RecordBoxes member. When several boxes hold unstorable text, the order
// decides which one a refusal names: the first listed wins.
const std::array<BoxField, 20> kBoxFields{{
    {&RecordBoxes::clientName, &CaseRecord::client_name, "Client's Name"},
    {&RecordBoxes::clientRef, &CaseRecord::client_ref, "Clients Ref"},
    {&RecordBoxes::status, &CaseRecord::status, "Open/Close File"},
    {&RecordBoxes::title, &CaseRecord::title, "Title"},
    {&RecordBoxes::fileName, &CaseRecord::file_name, "Filename"},
    {&RecordBoxes::filePath, &CaseRecord::file_path, "File Path"},
    {&RecordBoxes::fileType, &CaseRecord::file_type, "File Type"},
    {&RecordBoxes::caseNotes, &CaseRecord::case_notes, "File Notes"},
    {&RecordBoxes::createdBy, &CaseRecord::created_by, "Created by"},
    {&RecordBoxes::createdDate, &CaseRecord::created_date, "Date created"},
    {&RecordBoxes::createdAt, &CaseRecord::created_at, "Created at"},
    {&RecordBoxes::modifiedBy, &CaseRecord::modified_by, "Modified by"},
    {&RecordBoxes::modifiedDate, &CaseRecord::modified_date, "Date modified"},
    {&RecordBoxes::modifiedAt, &CaseRecord::modified_at, "Modified at"},
    {&RecordBoxes::deletedBy, &CaseRecord::deleted_by, "Deleted by"},
    {&RecordBoxes::deletedDate, &CaseRecord::deleted_date, "Date deleted"},
    {&RecordBoxes::deletedAt, &CaseRecord::deleted_at, "Deleted at"},
    {&RecordBoxes::closedBy, &CaseRecord::closed_by, "Closed by"},
    {&RecordBoxes::closedDate, &CaseRecord::closed_date, "Date Closed"},
    {&RecordBoxes::closedAt, &CaseRecord::closed_at, "Closed at"},
}};

// Date and time parts of a stamp use this plain conversion, while the name parts go through
// fromAnsi.
QString fromStd(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

RecordBoxes boxesFromRecord(const CaseRecord& record) {
    RecordBoxes boxes;
    for (const BoxField& f : kBoxFields) {
        boxes.*f.box = fromAnsi(record.*f.field);
    }
    return boxes;
}

BoxesToRecord recordFromBoxes(const RecordBoxes& boxes) {
    CaseRecord record;
    for (const BoxField& f : kBoxFields) {
        const std::optional<std::string> bytes = richtext::toAnsi(boxes.*f.box);
        // On the first field that cannot be converted, the partly filled record is dropped. The
        // result carries only the refusal: the first unstorable character in that box and the
        // box's label. Boxes later in the table are not checked.
        if (!bytes) {
            return {{},
                    UnstorableText{*richtext::firstUnstorableCharacter(boxes.*f.box),
                                   QString::fromLatin1(f.label)}};
        }
        record.*f.field = *bytes;
    }
    // Exactly one of the two optionals is filled in each return.
    return {record, {}};
}

QString unstorableMessage(const UnstorableText& refusal) {
    // %1 takes the character and %2 the label. The two-argument arg fills both in one pass, so a %
    // in the label is not substituted again.
    return QStringLiteral(
               "The character \"%1\" in the %2 box can not be stored in the case register. "
               "Nothing has been saved, please change it !!!!")
        .arg(refusal.character, refusal.boxLabel);
}

// Each of the four setters fills the three boxes of one stamp and leaves every other box
// untouched.
void setCreated(RecordBoxes& boxes, const store::Stamp& stamp) {
    boxes.createdBy = fromAnsi(stamp.by);
    boxes.createdDate = fromStd(stamp.date);
    boxes.createdAt = fromStd(stamp.at);
}
void setModified(RecordBoxes& boxes, const store::Stamp& stamp) {
    boxes.modifiedBy = fromAnsi(stamp.by);
    boxes.modifiedDate = fromStd(stamp.date);
    boxes.modifiedAt = fromStd(stamp.at);
}
void setDeleted(RecordBoxes& boxes, const store::Stamp& stamp) {
    boxes.deletedBy = fromAnsi(stamp.by);
    boxes.deletedDate = fromStd(stamp.date);
    boxes.deletedAt = fromStd(stamp.at);
}
void setClosed(RecordBoxes& boxes, const store::Stamp& stamp) {
    boxes.closedBy = fromAnsi(stamp.by);
    boxes.closedDate = fromStd(stamp.date);
    boxes.closedAt = fromStd(stamp.at);
}

QString notesFileFromBoxes(const QString& filePath, const QString& fileName) {
    // Each part is cut to its stored field's capacity, and no separator is added between them. A
    // path "C:/docs/" and a name "case1" give "C:/docs/case1.txt".
    const auto capacity = [](store::CaseField f) {
        return static_cast<qsizetype>(store::caseField(f).capacity);
    };
    return filePath.left(capacity(store::CaseField::file_path)) +
           fileName.left(capacity(store::CaseField::file_name)) + QStringLiteral(".txt");
}

QString mainCaption(const QString& caseTitle) {
    // Integer division toward zero, as the caption was always worked out.
    const int spaces = 2 + (146 - static_cast<int>(caseTitle.size())) / 2;
    // For a 20-character title, (146 - 20) / 2 = 63, plus 2 gives 65 spaces. A 150-character title
    // gives -4 / 2 = -2, plus 2 = 0. A 160-character title gives -5, which max clamps to 0.
    return QStringLiteral("Vantorwick v1.3r9 - ") + caseTitle +
           QString(std::max(spaces, 0), QLatin1Char(' ')) +
           QStringLiteral(
               "**** Please press, the (F1) button, to show more information about Vantorwick. "
               "**** ");
}

QString minimisedCaption(AccessLevel level, const QString& clientName, const QString& caseTitle) {
    // An empty client name falls back to the title. Only the administrator's caption is cut:
    // "ABCDEFGHIJKLMNOPQRST" becomes "ABCDEFGHIJKLMNOP (Admin)".
    const QString& name = clientName.isEmpty() ? caseTitle : clientName;
    if (level == AccessLevel::Administrator) {
        return name.left(16) + QStringLiteral(" (Admin)");
    }
    return name;
}

EditingControls startControls(AccessLevel level, bool editCfgExists) {
    // Every control starts disabled, and only the Unrestricted level turns any on. It turns on all
    // but the editor button, which also needs editCfgExists. Every other level, Administrator
    // included, gets all seven off here.
    EditingControls c;
    if (level == AccessLevel::Unrestricted) {
        c.newRecord = c.modifyRecord = c.deleteRecord = c.attachFile = c.openClosedBox = true;
        c.clearScreen = true;
        c.editWord = editCfgExists;
    }
    return c;
}

EditingControls afterClosedStampChange(EditingControls current, AccessLevel level,
                                       const QString& closedBy) {
    // Administrator is never locked. For other levels, a non-empty closed-by name turns the four
    // off and an empty one turns them on, whatever their previous values.
    const bool locked = level != AccessLevel::Administrator && !closedBy.isEmpty();
    current.openClosedBox = current.modifyRecord = current.editWord = current.deleteRecord =
        !locked;
    return current;
}

namespace {

using store::RecordView;
// The index of each entry equals its position field, which viewAt relies on. Separators sit at 5,
// 10 and 13 with empty names. Only filtered entries carry a RecordView.
const std::array<ViewInfo, 16> kViews{{
    {0, ViewKind::Filtered, "Openrecords1", "listofopenfiles1", RecordView::Open, 800},
    {1, ViewKind::Filtered, "ClosedRecords1", "listofclosedfiles1", RecordView::Closed, 800},
    {2, ViewKind::Filtered, "ModifiedRecords1", "listofmofiedfiles1", RecordView::Modified, 800},
    {3, ViewKind::Filtered, "DeletedRecords1", "listofdeletedfiles", RecordView::Deleted, 800},
    {4, ViewKind::AllRecords, "AllRecords1", "listoffiles1", {}, 744},
    {5, ViewKind::Separator, "", "", {}, 0},
    {6, ViewKind::Filtered, "OpenRecordsby1", "listofopenbyfiles1", RecordView::OpenBy, 740},
    {7, ViewKind::Filtered, "ClosedRecordsby1", "listofclosedbyfiles1", RecordView::ClosedBy, 740},
    {8, ViewKind::Filtered, "ModifiedRecordsby1", "listofmodifiedbyfiles1", RecordView::ModifiedBy,
     730},
    {9, ViewKind::Filtered, "DeletedRecordsby1", "listofdeletedbyfiles1", RecordView::DeletedBy,
     730},
    {10, ViewKind::Separator, "", "", {}, 0},
    {11, ViewKind::Reminders, "Show_All_Reminders_Popup1", "All_Open_Reminders_ListBox1", {}, 0},
    {12,
     ViewKind::Reminders,
     "Show_All_Todays_Reminders_Popup1",
     "All_Open_Reminders_For_Today_ListBox1",
     {},
     0},
    {13, ViewKind::Separator, "", "", {}, 0},
    {14,
     ViewKind::Reminders,
     "Show_All_Reminders_For",
     "All_Open_Reminders_by_user_ListBox1",
     {},
     0},
    {15,
     ViewKind::Reminders,
     "Show_All_Todays_Reminders_For",
     "All_Open_Reminders_For_Today_by_user_ListBox1",
     {},
     0},
}};

}  // namespace

std::span<const ViewInfo> viewTable() {
    return kViews;
}

const ViewInfo* viewAt(int position) {
    // Out-of-range positions give nullptr, but separator positions return their entry, so a
    // non-null result may still be a separator.
    if (position < 0 || position >= static_cast<int>(kViews.size())) {
        return nullptr;
    }
    return &kViews[static_cast<std::size_t>(position)];
}

QString viewCaption(int position, const QString& stampName) {
    // Separator and out-of-range positions fall to the default and give an empty caption.
    // stampName is appended only to the four "by" entries and the two per-user reminder entries.
    switch (position) {
        case 0:
            return QStringLiteral("Open Records (In Alphabetical Order)");
        case 1:
            return QStringLiteral("Closed Records (In Alphabetical Order)");
        case 2:
            return QStringLiteral("Modified Records (In Alphabetical Order)");
        case 3:
            return QStringLiteral("Deleted Records (In Alphabetical Order)");
        case 4:
            return QStringLiteral("All Records (In creation order)");
        case 6:
            return QStringLiteral("Open Records by ") + stampName;
        case 7:
            return QStringLiteral("Closed Records by ") + stampName;
        case 8:
            return QStringLiteral("Modified Records by ") + stampName;
        case 9:
            return QStringLiteral("Deleted Records by ") + stampName;
        case 11:
            return QStringLiteral("Show All Reminders (All users)");
        case 12:
            return QStringLiteral("Show All Todays Reminders (All Users)");
        case 14:
            return QStringLiteral("Show All Reminders for: ") + stampName;
        case 15:
            return QStringLiteral("Show All Todays Reminders For: ") + stampName;
        default:
            return {};
    }
}

QString viewHeader(int position, const QString& stampName) {
    // Only the record views, 0 to 4 and 6 to 9, have a header. Reminder, separator and unknown
    // positions give an empty string.
    switch (position) {
        case 0:
            return QStringLiteral("All open records for client");
        case 1:
            return QStringLiteral("All Closed records for client");
        case 2:
            return QStringLiteral("All modified records for client");
        case 3:
            return QStringLiteral("All deleted records for client");
        case 4:
            return QStringLiteral("List all (Open and Closed) Records !!!!");
        case 6:
            return QStringLiteral("List all open records created by: ") + stampName;
        case 7:
            return QStringLiteral("List all closed records, closed by: ") + stampName;
        case 8:
            return QStringLiteral("List all modified records, modified by ") + stampName;
        case 9:
            return QStringLiteral("List all deleted records, deleted by: ") + stampName;
        default:
            return {};
    }
}

QString viewRefusal(int position) {
    // This covers the eight filtered positions. The all-records view and every other position give
    // an empty string.
    switch (position) {
        case 0:
            return QStringLiteral(
                "You can not display any open records if the client/ref fields are empty !!!!");
        case 1:
            return QStringLiteral(
                "You can not display any closed records if the client/ref fields are empty !!!!");
        case 2:
            return QStringLiteral(
                "You can not display any modified records if the client/ref fields are empty !!!!");
        case 3:
            return QStringLiteral(
                "You can not display any deleted records if the client/ref fields are empty !!!!");
        case 6:
            return QStringLiteral(
                "You can not display any opened by records, if the client/ref fields are empty "
                "!!!!");
        case 7:
            return QStringLiteral(
                "You can not display any closed by records, if the client/ref fields are empty "
                "!!!!");
        case 8:
            return QStringLiteral(
                "You can not display any modified by records, if the client/ref fields are empty "
                "!!!!");
        case 9:
            return QStringLiteral(
                "You can not display any deleted by records, if the client/ref fields are empty "
                "!!!!");
        default:
            return {};
    }
}

bool sameTitle(const QString& entry, const QString& title) {
    return entry.compare(title, Qt::CaseInsensitive) == 0;
}

int recordNumberOfTitle(const QStringList& masterTitles, const QString& title) {
    // The scan runs from the start, so among titles differing only in case the lowest index wins.
    // An empty list or no match gives -1.
    for (qsizetype i = 0; i < masterTitles.size(); ++i) {
        if (sameTitle(masterTitles[i], title)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool titleLess(const QString& a, const QString& b) {
    // The same rule the register sorts a view by, so a renamed entry lands
    // where the next run of the view would put it.
    const auto ansiA = richtext::toAnsi(a);
    const auto ansiB = richtext::toAnsi(b);
    if (ansiA && ansiB) {
        return store::lessIgnoringCase(*ansiA, *ansiB);
    }
    // This is used when either text has no ANSI form, so such titles still get a case-insensitive
    // place.
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

QString titleLengthHint(int length) {
    return QStringLiteral("Length Of Record Title = ") + QString::number(length);
}

QString fileNameLengthHint(int length) {
    return QStringLiteral("Length Of FileName = ") + QString::number(length);
}

bool lengthWarningBeeps(int length, const QString& beepSetting) {
    // The length must be strictly over 70 and the setting exactly "True". A length of 70 never
    // beeps, and 71 beeps with "True" but not with "true".
    return length > 70 && beepSetting == QLatin1String("True");
}

AttachedFile attachedFile(const QString& chosenPath) {
    const QFileInfo info(chosenPath);
    // QFileInfo::path() gives the folder without a trailing slash except at a root such as "C:/",
    // so one is appended only when missing. "C:/docs/a.doc" gives the name "a.doc" and the folder
    // "C:/docs/".
    QString folder = info.path();
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return {info.fileName(), folder};
}

bool attachTooLong(const AttachedFile& file) {
    // The limit applies to the sum: a 200-character folder and a 50-character name total 250 and
    // pass, and one more character refuses.
    return file.fileName.size() + file.folder.size() > 250;
}

QString documentToOpen(const QString& filePath, const QString& fileName) {
    // Each part is cut to 255 before joining, with nothing between them. The result names a
    // document only when the folder ends in a separator, as attachedFile leaves it.
    return filePath.left(255) + fileName.left(255);
}

}  // namespace vantor::app
