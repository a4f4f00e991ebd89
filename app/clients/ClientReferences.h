#pragma once
// The client list's decisions, apart from any window: what "View All
// Client's" opens, the names and references the list shows, the duplicate
// test of a new reference, and what adding, modifying and deleting a
// reference write to clients_refs.dat.
//
// Names and references arrive as the windows show them; texts read from the
// files convert back unchanged, a typed text that Windows-1252 cannot hold is
// refused before anything is written.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace vantor::app {

// What the main window's "View All Client's" does.
enum class AllClientsStep {
    Nothing,             // clientsdetails.dat was missing; it now exists, empty
    FirstClientContact,  // the file holds no client yet
    ClientList,
};
AllClientsStep viewAllClientsStep(const std::filesystem::path& folder);

// Every details record's name, deleted ones and duplicates included, in file
// order; nothing when clientsdetails.dat is missing.
std::optional<QStringList> clientListNames(const std::filesystem::path& folder);

// Which added references the reference list shows: after a click on a client
// those not marked "DELETED", after an Add only those with an empty mark.
enum class AddedReferences { NotDeleted, EmptyMarkOnly };

// The client's reference list: the Noms/prison number of every details record
// of that name (entry 0 is the protected default), then the added references
// in file order. Nothing when clientsdetails.dat is missing; a missing
// clients_refs.dat is created empty.
std::optional<QStringList> clientReferenceList(const std::filesystem::path& folder,
                                               const QString& client, AddedReferences which);

// A new reference may not repeat a listed one. Only the first entry that
// matches ignoring letter case is compared exactly, so a text differing from
// it in case only is accepted.
bool isDuplicateReference(const QStringList& references, const QString& typed);

enum class ReferenceWrite {
    Written,
    NotFound,      // no live record holds that client's reference; nothing written
    RefsFileMade,  // clients_refs.dat was missing and is now empty; nothing added
    Unstorable,    // the typed text has a character Windows-1252 cannot hold
};

// Appends the reference with an empty mark.
ReferenceWrite addReference(const std::filesystem::path& folder, const QString& client,
                            const QString& reference);
// Rewrites the first live record of the client holding `listed` with `replacement`.
ReferenceWrite modifyReference(const std::filesystem::path& folder, const QString& client,
                               const QString& listed, const QString& replacement);
// Marks the first live record of the client holding `listed` "DELETED".
ReferenceWrite deleteReference(const std::filesystem::path& folder, const QString& client,
                               const QString& listed);

// The box shown when a typed reference cannot be stored.
QString unstorableReferenceMessage(const QString& reference);

}  // namespace vantor::app
