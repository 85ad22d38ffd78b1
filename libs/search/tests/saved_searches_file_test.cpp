// The saved-searches file: the exact text written, the strict reading of a file from elsewhere,
// and the import's merge rules.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"

#include "tervane/search/saved_searches_file.hpp"
#include "tervane/search/smart_folder_store.hpp"

namespace tervane::search {
namespace {

// An empty folder list is written as [] on the same line, whereas a filled one puts each folder on
// lines of its own.
TEST(SavedSearchesText, WritesTheLayoutWithoutAFinalLineFeed) {
    EXPECT_EQ(saved_searches_text({1, 42, {}}),
              "{\n  \"version\": 1,\n  \"exportedAtMs\": 42,\n  \"smartFolders\": []\n}");
    SmartFolder folder;
    folder.id = "id-1";
    folder.name = "Tab\there \"quoted\" \\ \x01 caf\xC3\xA9";
    folder.query = "kind:image";
    folder.match_mode = "all";
    folder.sort_key = "name";
    folder.pinned = true;
    folder.sort_order = 3;
    // A time before the epoch is kept as a signed number, not clamped to zero.
    folder.created_at = -1;
    folder.updated_at = 7;
    // Optional fields left unset, such as icon, get no key at all, while an empty scopes list is
    // still written as []. Key order is part of the expected text.
    EXPECT_EQ(saved_searches_text({1, 5, {folder}}),
              "{\n"
              "  \"version\": 1,\n"
              "  \"exportedAtMs\": 5,\n"
              "  \"smartFolders\": [\n"
              "    {\n"
              "      \"id\": \"id-1\",\n"
              "      \"name\": \"Tab\\there \\\"quoted\\\" \\\\ \\u0001 caf\xC3\xA9\",\n"
              "      \"query\": \"kind:image\",\n"
              "      \"scopes\": [],\n"
              "      \"matchMode\": \"all\",\n"
              "      \"sortKey\": \"name\",\n"
              "      \"pinned\": true,\n"
              "      \"sortOrder\": 3,\n"
              "      \"createdAt\": -1,\n"
              "      \"updatedAt\": 7\n"
              "    }\n"
              "  ]\n"
              "}");
}

// The extra text is pasted between createdAt and updatedAt, so it must end with a comma. Id and
// name go in unescaped, so callers pass text that is already valid inside a JSON string. The
// position 9 and the times 1 and 2 differ from what the import assigns, so a value copied from the
// file would show up.
std::string folder_json(std::string_view id, std::string_view name, std::string_view extra = "") {
    return R"({"id":")" + std::string(id) + R"(","name":")" + std::string(name) +
           R"(","query":"q","scopes":["/a"],"matchMode":"all","pinned":false,"sortOrder":9,"createdAt":1,)" +
           std::string(extra) + R"("updatedAt":2})";
}

// The version is pasted as raw JSON, which lets a caller pass a quoted "2" or a negative number as
// easily as a plain one.
std::string document(std::string_view folders, std::string_view version = "1") {
    return R"({"version":)" + std::string(version) + R"(,"exportedAtMs":0,"smartFolders":[)" + std::string(folders) +
           "]}";
}

TEST(SavedSearchesRead, RefusesAnythingButOneWholeDocument) {
    struct Case {
        std::string text;
        std::string_view message;
        // Only this piece of the detail is looked for, so the rest of the parser's wording may
        // change.
        std::string detail_part;
    };
    // Written out by hand because folder_json always includes createdAt.
    const std::string missing_created = R"({"id":"a","name":"n","query":"q","scopes":[],"matchMode":"all",)"
                                        R"("pinned":false,"sortOrder":0,"updatedAt":2})";
    // Version 2 is a well-formed number that is not supported, so it has its own message; a string
    // or -1 already fails as a u32 and counts as unreadable JSON. Repeated keys are refused at
    // both levels: the fourth folder field pinned arrives twice through the extra text, and
    // version twice at the top.
    const Case cases[] = {
        {document("", "2"), kSavedSearchesVersionUnsupported, "version 2"},
        {document("", "\"2\""), kSavedSearchesNotJson, "u32"},
        {document("", "-1"), kSavedSearchesNotJson, "u32"},
        {document(missing_created), kSavedSearchesNotJson, "missing field `createdAt`"},
        {document(folder_json("a", "n", R"("pinned":true,)")), kSavedSearchesNotJson, "pinned"},
        {R"({"version":1,"version":1,"exportedAtMs":0,"smartFolders":[]})", kSavedSearchesNotJson, "version"},
        {document("") + " x", kSavedSearchesNotJson, ""},
        {document("7"), kSavedSearchesNotJson, "struct SmartFolder"},
        {"[]", kSavedSearchesNotJson, "struct SmartFolderExport"},
        {R"({"version":1,"exportedAtMs":0})", kSavedSearchesNotJson, "missing field `smartFolders`"},
    };
    for (const auto& c : cases) {
        auto read = read_saved_searches(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().code, core::ErrorCode::InvalidInput) << c.text;
        EXPECT_EQ(read.error().message, c.message) << c.text;
        // This check must be fatal, since the next statement dereferences the detail.
        ASSERT_TRUE(read.error().detail) << c.text;
        EXPECT_NE(read.error().detail->find(c.detail_part), std::string::npos)
            << c.text << ": " << *read.error().detail;
    }
    // Unknown keys and null optional ones are fine.
    auto read = read_saved_searches(R"( {"version":1,"exportedAtMs":-5,"extra":[1],"smartFolders":[)" +
                                    folder_json("a", "n", R"("icon":null,"other":{},)") + "]}\n");
    // The text also has a leading space, a trailing line feed and a negative export time, and all
    // three are accepted.
    ASSERT_TRUE(read) << read.error().detail.value_or("");
    ASSERT_EQ(read->smart_folders.size(), 1u);
    EXPECT_FALSE(read->smart_folders[0].icon);
    EXPECT_EQ(read->smart_folders[0].scopes, std::vector<std::string>{"/a"});
}

// Each test gets its own database file and a clock that moves only when the test sets it, so exact
// times can be compared.
class SavedSearchesImport : public ::testing::Test {
protected:
    void SetUp() override { store_ = open_index_store(temp_.path() / "index.db", {.clock = clock_}).value(); }
    SmartFolder save(std::string name) {
        return upsert_smart_folder(*store_, {.name = std::move(name), .query = "x"}, *clock_).value();
    }
    // The text goes through the strict reader first, so a malformed document stops at value() and
    // never reaches the merge.
    SmartFolderImportSummary import(const std::string& folders) {
        return import_smart_folders(*store_, read_saved_searches(document(folders)).value(), *clock_);
    }

    // Declared before the store so that it is destroyed after it: the folder must outlive the open
    // database.
    tervane::test_support::TempDir temp_{"tervane-saved-searches"};
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1000);
    std::shared_ptr<IndexStore> store_;
};

TEST_F(SavedSearchesImport, MergesByIdAndSkipsClashesBlanksAndBadQueries) {
    const auto reports = save("Reports");
    clock_->set(5000);
    // Seven entries, in order: the stored id is updated, and its own name is no clash; "reports"
    // clashes with it; the blank name is skipped; "Fresh" is added; "FRESH" clashes with the entry
    // added just before; the accented name is added; the last has a query that does not parse.
    // That makes 3 imported and 4 skipped.
    const auto summary = import(
        folder_json(reports.id, " Reports ") + "," + folder_json("x1", "reports") + "," + folder_json("x2", "   ") +
        "," + folder_json("x3", "Fresh") + "," + folder_json("x4", "FRESH") + "," +
        folder_json("x5", "R\xC3\xA9ports") + "," +
        R"({"id":"x6","name":"bad","query":"size:>","scopes":[],"matchMode":"all","pinned":false,)"
        R"("sortOrder":0,"createdAt":1,"updatedAt":2})");
    EXPECT_EQ(summary.imported, 3u);
    EXPECT_EQ(summary.skipped, 4u);
    ASSERT_EQ(summary.smart_folders.size(), 3u);
    // The stored id is updated in place: its position and creation time stay.
    EXPECT_EQ(summary.smart_folders[0].id, reports.id);
    EXPECT_EQ(summary.smart_folders[0].name, "Reports");
    EXPECT_EQ(summary.smart_folders[0].created_at, 1000);
    // The update time comes from the clock, not from the 2 in the file.
    EXPECT_EQ(summary.smart_folders[0].updated_at, 5000);
    EXPECT_EQ(summary.smart_folders[0].scopes, std::vector<std::string>{"/a"});
    // Others get new ids at the end, in file order, created now.
    EXPECT_EQ(summary.smart_folders[1].name, "Fresh");
    EXPECT_NE(summary.smart_folders[1].id, "x3");
    // "Reports" holds position 0, so the first new folder gets 1 rather than the file's 9.
    EXPECT_EQ(summary.smart_folders[1].sort_order, 1);
    EXPECT_EQ(summary.smart_folders[1].created_at, 5000);
    EXPECT_EQ(summary.smart_folders[2].name, "R\xC3\xA9ports");  // only ASCII letters fold
}

TEST_F(SavedSearchesImport, ReimportUpdatesInPlaceButSkipsSharedNames) {
    save("a");
    save("b");
    auto exported = SmartFolderExport{1, 0, list_smart_folder_rows(*store_)};
    auto again = import_smart_folders(*store_, exported, *clock_);
    EXPECT_EQ(again.imported, 2u);
    EXPECT_EQ(again.skipped, 0u);
    // Whole rows compare equal only because the clock has not moved since the saves; an update
    // stamps the current time.
    EXPECT_EQ(again.smart_folders, exported.smart_folders);
    // A plain save accepts a name that differs only in case; the import does not. Now "a" and "A"
    // each clash with the other's row and are both skipped, although their ids are stored, and
    // only "b" is updated.
    save("A");
    exported = SmartFolderExport{1, 0, list_smart_folder_rows(*store_)};
    again = import_smart_folders(*store_, exported, *clock_);
    EXPECT_EQ(again.imported, 1u);
    EXPECT_EQ(again.skipped, 2u);
}

}  // namespace
}  // namespace tervane::search
