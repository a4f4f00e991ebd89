/*
 * Tests ClientFiles, which keeps client details and client references in two record files under
 * one folder. It covers lookups by exact name, a client's list of references, and overwrites in
 * place. details() builds a details record from a name, a noms_number and a deleted mark.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "store/ClientFiles.h"

namespace vantor::store {
namespace {

using ::testing::ElementsAre;
using testing::TempFolder;

ClientDetailsRecord details(std::string name, std::string noms, std::string mark = "") {
    ClientDetailsRecord r;
    r.client_name = std::move(name);
    r.noms_number = std::move(noms);
    r.deleted_mark = std::move(mark);
    return r;
}

class ClientFilesTest : public ::testing::Test {
protected:
    TempFolder folder;
    ClientFiles clients{folder.path()};
};

TEST_F(ClientFilesTest, lookUpsTakeTheFirstExactNameAndListDuplicates) {
    clients.appendDetails(details("Jane Doe", "A1"));
    clients.appendDetails(details("jane doe", "B1"));
    clients.appendDetails(details("Jane Doe", "A2", "DELETED"));

    // The first record whose name matches exactly wins, deleted or not; letter case tells names
    // apart.
    auto found = clients.findDetails("Jane Doe");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->position, 0u);
    EXPECT_EQ(found->details.noms_number, "A1");
    EXPECT_EQ(clients.findDetails("jane doe")->position, 1u);
    EXPECT_FALSE(clients.findDetails("Jane"));
    EXPECT_EQ(clients.detailsCount(), 3u);
    // The name list keeps duplicates and deleted clients, in file order.
    EXPECT_THAT(clients.allClientNames(), ElementsAre("Jane Doe", "jane doe", "Jane Doe"));
}

TEST_F(ClientFilesTest, referenceListPutsDefaultsFirstThenLiveAddedReferences) {
    EXPECT_TRUE(clients.referenceList("Jane Doe").empty());
    clients.appendDetails(details("Jane Doe", "A1"));
    clients.appendDetails(details("Jane Doe", "A2", "DELETED"));
    clients.appendReference({"Jane Doe", "Appeal", ""});
    clients.appendReference({"Jane Doe", "Old", "DELETED"});
    clients.appendReference({"John Roe", "Other", ""});
    clients.appendReference({"Jane Doe", "Retrial", ""});
    // The client's noms numbers come first in file order, deleted details included, then the
    // references with no deleted mark; another client's references are left out.
    EXPECT_THAT(clients.referenceList("Jane Doe"), ElementsAre("A1", "A2", "Appeal", "Retrial"));
}

TEST_F(ClientFilesTest, overwritingAReferenceFindsTheFirstLiveMatch) {
    clients.appendReference({"Jane Doe", "Appeal", "DELETED"});
    clients.appendReference({"Jane Doe", "Appeal", ""});
    clients.appendReference({"Jane Doe", "Appeal", ""});
    // The first record is marked deleted, so the second takes the overwrite and the third stays as
    // it was.
    EXPECT_TRUE(
        clients.overwriteReference("Jane Doe", "Appeal", {"Jane Doe", "Appeal", "DELETED"}));
    const auto refs = readAllRecords<ClientRefRecord>(clients.refsFile());
    EXPECT_EQ(refs[1].deleted_mark, "DELETED");
    EXPECT_EQ(refs[2].deleted_mark, "");
    // With no live match it returns false and neither writes nor appends.
    EXPECT_FALSE(clients.overwriteReference("Jane Doe", "Missing", {"x", "y", ""}));
    EXPECT_EQ(clients.refsFile().count(), 3u);
}

TEST_F(ClientFilesTest, overwritingDetailsKeepsPositionsAndCutsLongNames) {
    clients.appendDetails(details("A", "1"));
    clients.appendDetails(details("B", "2"));
    // A 60-letter name is stored as 50, and position 0 is rewritten without moving position 1.
    clients.overwriteDetails(0, details(std::string(60, 'n'), "1", "DELETED"));
    const auto all = readAllRecords<ClientDetailsRecord>(clients.detailsFile());
    EXPECT_EQ(all[0].client_name, std::string(50, 'n'));
    EXPECT_EQ(all[1].client_name, "B");
}

}  // namespace
}  // namespace vantor::store
