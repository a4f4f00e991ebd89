/*
 * Turns the client list's requests into reads and writes of the details and references files,
 * converting between QString and the files' single-byte text at each boundary. Every function
 * opens a fresh store::ClientFiles for the folder it is given, so no state is kept between calls.
 * A missing references file is created empty and reported instead of written to. Text that cannot
 * be converted is refused before anything is written, while in the reference list a name that
 * cannot be converted yields an empty list.
 */
#include "app/clients/ClientReferences.h"

#include <cstdint>

#include "richtext/Ansi.h"
#include "store/ClientFiles.h"

namespace vantor::app {

namespace fs = std::filesystem;

namespace {

// The details file is empty of clients below this many bytes.
constexpr std::uintmax_t kFirstClientBytes = 128;

// Converts each text in order; reserving first keeps the appends from reallocating.
QStringList fromAnsiList(const std::vector<std::string>& texts) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts)
        out.append(richtext::fromAnsi(text));
    return out;
}

}  // namespace

// Decides from the details file alone. A missing file is created empty and gives Nothing; a file
// of 100 bytes is under the 128-byte threshold and gives FirstClientContact, while 128 bytes or
// more gives ClientList.
AllClientsStep viewAllClientsStep(const fs::path& folder) {
    const store::ClientFiles files(folder);
    const store::RecordFile& details = files.detailsFile();
    if (!details.exists()) {
        details.createEmpty();
        return AllClientsStep::Nothing;
    }
    if (fs::file_size(details.path()) < kFirstClientBytes)
        return AllClientsStep::FirstClientContact;
    return AllClientsStep::ClientList;
}

std::optional<QStringList> clientListNames(const fs::path& folder) {
    const store::ClientFiles files(folder);
    // A missing file gives nullopt rather than an empty list, so the window can show its message.
    if (!files.detailsFile().exists())
        return std::nullopt;
    return fromAnsiList(files.allClientNames());
}

std::optional<QStringList> clientReferenceList(const fs::path& folder, const QString& client,
                                               AddedReferences which) {
    const store::ClientFiles files(folder);
    if (!files.detailsFile().exists())
        return std::nullopt;
    // A name the files cannot hold is no client's name.
    const std::optional<std::string> name = richtext::toAnsi(client);
    // An empty list here is distinct from nullopt: the details file exists, but the name cannot be
    // stored and so matches nothing.
    if (!name)
        return QStringList();
    // Default references come first, ahead of any added ones.
    QStringList list = fromAnsiList(files.defaultReferences(*name));
    // With no references file there is nothing added to read, so it is created empty and only the
    // defaults are returned.
    if (!files.refsFile().exists()) {
        files.refsFile().createEmpty();
        return list;
    }
    if (which == AddedReferences::NotDeleted) {
        list.append(fromAnsiList(files.addedReferences(*name)));
        return list;
    }
    // The EmptyMarkOnly path reads every record itself and keeps, in file order, those of this
    // client whose mark is empty.
    for (const store::ClientRefRecord& record :
         store::readAllRecords<store::ClientRefRecord>(files.refsFile())) {
        if (record.client_name == *name && record.deleted_mark.empty())
            list.append(richtext::fromAnsi(record.client_ref));
    }
    return list;
}

// Only the first case-insensitive match decides. With ["Ab", "ab"] and typed "ab", "Ab" matches
// first and differs exactly, so the result is false even though "ab" is listed later.
bool isDuplicateReference(const QStringList& references, const QString& typed) {
    for (const QString& entry : references) {
        if (entry.compare(typed, Qt::CaseInsensitive) == 0)
            return entry == typed;
    }
    return false;
}

ReferenceWrite addReference(const fs::path& folder, const QString& client,
                            const QString& reference) {
    const std::optional<std::string> name = richtext::toAnsi(client);
    const std::optional<std::string> ref = richtext::toAnsi(reference);
    // Both texts are converted before the file is looked at, so an unstorable text never creates
    // the references file.
    if (!name || !ref)
        return ReferenceWrite::Unstorable;
    const store::ClientFiles files(folder);
    // When the file was missing it is only created and the reference itself is not appended; the
    // caller learns this from RefsFileMade.
    if (!files.refsFile().exists()) {
        files.refsFile().createEmpty();
        return ReferenceWrite::RefsFileMade;
    }
    files.appendReference({*name, *ref, ""});
    return ReferenceWrite::Written;
}

namespace {

ReferenceWrite rewriteReference(const fs::path& folder, const QString& client,
                                const QString& listed, const QString& newReference,
                                std::string_view mark) {
    // The new text is checked first, so Unstorable is reported even when the references file is
    // missing.
    const std::optional<std::string> ref = richtext::toAnsi(newReference);
    if (!ref)
        return ReferenceWrite::Unstorable;
    const store::ClientFiles files(folder);
    if (!files.refsFile().exists()) {
        files.refsFile().createEmpty();
        return ReferenceWrite::RefsFileMade;
    }
    // Texts shown in the lists came from the files, so they convert back;
    // anything else matches no record.
    const std::optional<std::string> name = richtext::toAnsi(client);
    const std::optional<std::string> old = richtext::toAnsi(listed);
    // Texts that do not convert cannot match a stored record, so this reports NotFound rather than
    // Unstorable.
    if (!name || !old)
        return ReferenceWrite::NotFound;
    // The record keeps the name it was found under.
    return files.overwriteReference(*name, *old, {*name, *ref, std::string(mark)})
               ? ReferenceWrite::Written
               : ReferenceWrite::NotFound;
}

}  // namespace

ReferenceWrite modifyReference(const fs::path& folder, const QString& client, const QString& listed,
                               const QString& replacement) {
    return rewriteReference(folder, client, listed, replacement, "");
}

ReferenceWrite deleteReference(const fs::path& folder, const QString& client,
                               const QString& listed) {
    // Passing listed as the replacement leaves the reference text as it was and changes only the
    // mark.
    return rewriteReference(folder, client, listed, listed, store::kDeletedMark);
}

QString unstorableReferenceMessage(const QString& reference) {
    // firstUnstorableCharacter may find none, and then the message shows empty quotes.
    const std::optional<QChar> character = richtext::firstUnstorableCharacter(reference);
    return QStringLiteral(
               "The reference holds the character \"%1\", which the client reference file "
               "can not store !!!!")
        .arg(character ? QString(*character) : QString());
}

}  // namespace vantor::app
