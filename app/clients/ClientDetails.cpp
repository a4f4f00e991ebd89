/*
 * Converts between the client contact-details record and the eleven edit texts through the
 * kDetailsEdits table, whose member pointers tie each edit to its record field. It also holds the
 * window's decisions that need no widgets: which buttons New leaves enabled, whether an address
 * can be e-mailed, and the mailto: address. Text goes into the record through toAnsi and comes
 * back through fromAnsi. One text that cannot be converted refuses the whole record.
 */
#include "app/clients/ClientDetails.h"

#include <QUrl>

#include "richtext/Ansi.h"

namespace vantor::app {

namespace {

using store::ClientDetailsRecord;

// Gives the capacity of the field at this index of the record layout. Each kDetailsEdits entry
// passes its own position, so the table must keep the layout's field order.
constexpr int capacityOf(std::size_t index) {
    return int(store::RecordLayout<ClientDetailsRecord>::fields[index].spec.capacity);
}

QByteArray encoded(const QString& text, const QByteArray& keep = {}) {
    return QUrl::toPercentEncoding(text, keep);
}

}  // namespace

// Entry i must correspond to DetailsEdit value i, because ClientDetailsBoxes is indexed both by
// loop position and by the enum.
const std::array<DetailsEditSpec, kDetailsEditCount> kDetailsEdits{{
    {"Clients_name_Edit1", "Client's Name: ", &ClientDetailsRecord::client_name, capacityOf(0)},
    {"Noms_prison_no_Edit1", "Noms/Prison no: ", &ClientDetailsRecord::noms_number, capacityOf(1)},
    {"Date_of_birth_Edit1", "Date of birth: ", &ClientDetailsRecord::date_of_birth, capacityOf(2)},
    {"Home_address_st_no_Edit1", "Home Address (st/no): ", &ClientDetailsRecord::home_address,
     capacityOf(3)},
    {"Home_Address_town_edit1", "Home Address (Town): ", &ClientDetailsRecord::home_town,
     capacityOf(4)},
    {"Home_County_Edit1", "Home County: ", &ClientDetailsRecord::home_county, capacityOf(5)},
    {"Home_Postcode_Edit1", "Home Postcode: ", &ClientDetailsRecord::home_postcode, capacityOf(6)},
    {"Home_telephone_number_Edit1", "Home Tel: ", &ClientDetailsRecord::home_tel, capacityOf(7)},
    {"Mobil_telephone_Edit1", "Mobil Tel: ", &ClientDetailsRecord::mobile_tel, capacityOf(8)},
    {"Email_address_Edit1", "Email Address: ", &ClientDetailsRecord::email, capacityOf(9)},
    {"Personal_website_Edit1", "Personal Website: ", &ClientDetailsRecord::website, capacityOf(10)},
}};

ClientDetailsBoxes boxesFromRecord(const ClientDetailsRecord& record) {
    ClientDetailsBoxes boxes;
    for (std::size_t i = 0; i < kDetailsEditCount; ++i)
        boxes.texts[i] = richtext::fromAnsi(record.*kDetailsEdits[i].field);
    return boxes;
}

DetailsToRecord recordFromBoxes(const ClientDetailsBoxes& boxes, std::string_view deletedMark) {
    ClientDetailsRecord record;
    for (std::size_t i = 0; i < kDetailsEditCount; ++i) {
        const std::optional<std::string> bytes = richtext::toAnsi(boxes.texts[i]);
        if (!bytes) {
            // The label is cleaned up for the message: "Client's Name: " is trimmed to "Client's
            // Name:", and the trailing colon is then chopped, giving "Client's Name".
            const QString label = QString::fromLatin1(kDetailsEdits[i].label).trimmed();
            return {{},
                    QStringLiteral("The character \"%1\" in the %2 box can not be stored in the "
                                   "client's contact details. Nothing has been saved, please "
                                   "change it !!!!")
                        .arg(*richtext::firstUnstorableCharacter(boxes.texts[i]),
                             label.chopped(label.endsWith(u':') ? 1 : 0))};
        }
        record.*kDetailsEdits[i].field = *bytes;
    }
    // The deleted mark comes from the caller, not from an edit, and is set after all eleven fields
    // convert.
    record.deleted_mark = std::string(deletedMark);
    return {record, {}};
}

QString recordCountText(std::size_t position, std::size_t count) {
    return QStringLiteral("%1 of %2").arg(position).arg(count);
}

DetailsButtons buttonsAfterNew(const QString& firstArgument,
                               const store::AccessLevelTokens& tokens) {
    if (firstArgument.isEmpty())
        return {};
    const std::optional<std::string> argument = richtext::toAnsi(firstArgument);
    // An argument that toAnsi cannot convert matches no token, so no button is enabled.
    if (!argument)
        return {};
    if (*argument == tokens.administrator)
        return {true, true, true};
    // With a twelve-character restricted token, only its first nine characters enable Modify, and
    // the full token enables nothing. A token shorter than nine characters is compared whole.
    if (*argument == "modify" || *argument == tokens.restrictedA.substr(0, 9))
        return {false, true, false};
    return {};
}

bool emailUsable(const QString& address) {
    return !address.isEmpty() && address != QLatin1String("N/A") && address != QLatin1String("n/a");
}

QString mailtoAddress(const ClientDetailsBoxes& boxes) {
    const QString body = QStringLiteral("Dear ") + boxes[kNameEdit] + QStringLiteral(",    ") +
                         QStringLiteral("with ref: ") + boxes[kNomsEdit] + QStringLiteral(",    ");
    const QByteArray address = "mailto:" + encoded(boxes[kEmailEdit], "@") + "?Subject=" +
                               encoded(QStringLiteral("Legal response to your enquiry ")) +
                               "&Body=" + encoded(body) +
                               "&Attach=" + encoded(QStringLiteral("\"c:\\Mail\\attachment.txt\""));
    // After percent-encoding, the bytes are all ASCII, so reading them as Latin-1 changes nothing.
    return QString::fromLatin1(address);
}

}  // namespace vantor::app
