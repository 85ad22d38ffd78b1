// The smart folder store: the name and query rules of a save, positions, updates that keep what
// a save never changes, rows that cannot be read, and duplicate, reorder and delete.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"

#include "tervane/core/json_codec.hpp"
#include "tervane/search/smart_folder_store.hpp"

namespace tervane::search {
namespace {

// Each test starts from an empty store, so the first saved folder takes position 0 and, until the
// clock is set, the time 1000.
class SmartFolderStoreTest : public ::testing::Test {
protected:
    void SetUp() override { store_ = open_index_store(temp_.path() / "index.db", {.clock = clock_}).value(); }

    // Uses EXPECT because ASSERT returns without a value and so compiles only in void functions.
    // After a failed save the test goes on with a default folder.
    SmartFolder save(std::string name, std::string query = "report") {
        SavedSearchInput input;
        input.name = std::move(name);
        input.query = std::move(query);
        auto saved = upsert_smart_folder(*store_, input, *clock_);
        EXPECT_TRUE(saved) << (saved ? "" : saved.error().message);
        return saved.value_or(SmartFolder{});
    }
    // Sets up states directly in SQL, such as damaged rows or chosen positions. The lock lasts for
    // this call only, so store functions can be called right after it.
    void run(std::string_view sql) {
        auto locked = store_->lock();
        ASSERT_TRUE(locked->execute(sql));
    }
    // Keeps the order in which the store lists the rows, which is what the position tests compare.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& folder : list_smart_folder_rows(*store_)) out.push_back(folder.name);
        return out;
    }

    // Members are destroyed in reverse order, so the store is released before its folder is
    // removed.
    tervane::test_support::TempDir temp_{"tervane-smart-folders"};
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1000);
    std::shared_ptr<IndexStore> store_;
};

// Repeats whole pieces: with one code point as the piece, count is the length in characters
// however many bytes each takes.
std::string repeated(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

TEST_F(SmartFolderStoreTest, NamesAreTrimmedAndCountedInCodePoints) {
    struct Case {
        std::string name;
        std::optional<std::string_view> refusal;  // none: stored as `stored`
        std::string stored;
    };
    // The limit is 100 code points, counted after trimming: 100 pass and 101 are refused. Trimming
    // covers the wide space U+3000 as well as ASCII blanks. In the last case the outer spaces go,
    // but 101 two-byte letters remain, one too many.
    const Case cases[] = {
        {"   ", kSmartFolderNameRequired, ""},
        {"\u3000\t", kSmartFolderNameRequired, ""},
        {"  Reports \n", std::nullopt, "Reports"},
        {repeated("a", 100), std::nullopt, repeated("a", 100)},
        {repeated("a", 101), kSmartFolderNameTooLong, ""},
        // 400 bytes, 100 characters.
        {repeated("\xF0\x9F\x93\x81", 100), std::nullopt, repeated("\xF0\x9F\x93\x81", 100)},
        {" " + repeated("\xC3\xA9", 101) + " ", kSmartFolderNameTooLong, ""},
    };
    for (const auto& c : cases) {
        SavedSearchInput input;
        input.name = c.name;
        input.query = "x";
        auto saved = upsert_smart_folder(*store_, input, *clock_);
        if (c.refusal) {
            ASSERT_FALSE(saved) << c.name;
            EXPECT_EQ(saved.error().code, core::ErrorCode::InvalidInput);
            EXPECT_EQ(saved.error().message, *c.refusal);
        } else {
            ASSERT_TRUE(saved) << c.name;
            EXPECT_EQ(saved->name, c.stored);
        }
    }
    // Three of the seven names were accepted; a refused save leaves no row behind.
    EXPECT_EQ(list_smart_folder_rows(*store_).size(), 3u);
}

TEST_F(SmartFolderStoreTest, QueriesAndMatchModes) {
    struct Case {
        std::optional<std::string> mode;
        std::string query;
        std::string stored_mode, stored_query;
    };
    // Only the exact lower-case "any" selects that mode here: "ANY", "Any" and a missing mode are
    // all stored as "all" without an error. A query loses its outer blanks but keeps inner ones,
    // and a blank query is allowed.
    const Case cases[] = {
        {"any", "  a b  ", "any", "a b"}, {"ANY", "a", "all", "a"}, {"Any", "a", "all", "a"},
        {std::nullopt, "   ", "all", ""}, {"all", "", "all", ""},
    };
    for (const auto& c : cases) {
        // All cases share one name and give no id, so each save adds a row: names need not be
        // unique.
        SavedSearchInput input{.name = "n", .query = c.query, .match_mode = c.mode};
        auto saved = upsert_smart_folder(*store_, input, *clock_);
        ASSERT_TRUE(saved) << c.query;
        EXPECT_EQ(saved->match_mode, c.stored_mode);
        EXPECT_EQ(saved->query, c.stored_query);
    }
    // The comparison has no value after it, so the query does not parse. The detail must tell
    // where in the query that happened.
    auto refused = upsert_smart_folder(*store_, {.name = "bad", .query = "size:>"}, *clock_);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, kSmartFolderQueryInvalid);
    ASSERT_TRUE(refused.error().detail);
    EXPECT_NE(refused.error().detail->find(" (at position "), std::string::npos);
    // One row per accepted case; the refused query added none.
    EXPECT_EQ(list_smart_folder_rows(*store_).size(), std::size(cases));
}

TEST_F(SmartFolderStoreTest, NewFoldersGoPastTheLargestPosition) {
    EXPECT_EQ(save("first").sort_order, 0);
    EXPECT_EQ(save("second").sort_order, 1);
    run("UPDATE smart_folders SET sort_order = 5 WHERE name = 'second'");
    const auto third = save("third");
    run("UPDATE smart_folders SET sort_order = 2 WHERE id = '" + third.id + "'");
    // The positions are now 0, 5 and 2, so the new folder gets 5 + 1 = 6. Counting the rows would
    // give 3, and going by the last one saved would also give 3.
    EXPECT_EQ(save("fourth").sort_order, 6);
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "third", "second", "fourth"}));
    // Equal positions list oldest first.
    run("UPDATE smart_folders SET sort_order = 0");
    // The clock stands at 1000 throughout, so the creation times are equal too, and the order
    // expected is the order of saving.
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "second", "third", "fourth"}));
}

TEST_F(SmartFolderStoreTest, UpdatesKeepCreationPositionAndUntouchedPin) {
    // Takes position 0, so the folder under test sits at 1 and a position reset by the update
    // would be noticed.
    save("a");
    SavedSearchInput input{.name = "b", .query = "q", .scopes = {"/x"}, .pinned = true};
    const auto created = upsert_smart_folder(*store_, input, *clock_).value();
    EXPECT_TRUE(created.pinned);
    clock_->set(9000);
    // The whole input is replaced, so scopes and pinned are back at their defaults and the update
    // sees them as not given.
    input = {.id = created.id, .name = " b2 ", .icon = "star", .query = "q2", .view_mode = "grid"};
    const auto updated = upsert_smart_folder(*store_, input, *clock_).value();
    EXPECT_EQ(updated.created_at, 1000);
    EXPECT_EQ(updated.updated_at, 9000);
    EXPECT_EQ(updated.sort_order, created.sort_order);
    EXPECT_TRUE(updated.pinned);  // pinned left out keeps it
    EXPECT_EQ(updated.name, "b2");
    // Unlike the pin, scopes left out are not kept: the input's list replaces the stored one, here
    // with nothing.
    EXPECT_EQ(updated.scopes, std::vector<std::string>{});
    // An explicit false differs from leaving the pin out, and does unpin.
    input.pinned = false;
    EXPECT_FALSE(upsert_smart_folder(*store_, input, *clock_)->pinned);

    // An id that matches no row is an error; the save does not fall back to creating a folder, as
    // the row count below confirms.
    auto gone = upsert_smart_folder(*store_, {.id = "no-such-id", .name = "c", .query = ""}, *clock_);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(gone.error().message, kSmartFolderGone);
    EXPECT_EQ(list_smart_folder_rows(*store_).size(), 2u);
}

TEST_F(SmartFolderStoreTest, JsonKeysAndRowsThatCannotBeRead) {
    const auto folder = save("plain");
    const std::string json = core::json::to_compact(folder);
    // Unset optional fields such as icon have no key, while empty scopes appear as [].
    EXPECT_EQ(json, R"({"id":")" + folder.id +
                        R"(","name":"plain","query":"report","scopes":[],"matchMode":"all","pinned":false,)"
                        R"("sortOrder":0,"createdAt":1000,"updatedAt":1000})");
    EXPECT_EQ(folder.id.size(), 36u);
    // Valid JSON of the wrong shape, an object where a list belongs. The row stays readable and
    // its scopes come back empty.
    run("UPDATE smart_folders SET scopes_json = '{\"a\":1}'");
    const auto damaged = get_smart_folder(*store_, folder.id);
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->scopes.empty());
    // The schema refuses a NULL name; a table from an older build might not.
    run("DROP TABLE smart_folders; "
        "CREATE TABLE smart_folders (id TEXT PRIMARY KEY, name TEXT, icon TEXT, color TEXT, query TEXT NOT NULL, "
        "scopes_json TEXT NOT NULL DEFAULT '[]', match_mode TEXT NOT NULL DEFAULT 'all', view_mode TEXT, "
        "sort_key TEXT, sort_dir TEXT, group_by TEXT, pinned INTEGER NOT NULL DEFAULT 0, sort_order INTEGER NOT NULL "
        "DEFAULT 0, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);"
        "INSERT INTO smart_folders (id, name, query, created_at, updated_at) VALUES ('n', NULL, '', 1, 1), "
        "('ok', 'kept', '', 2, 2);");
    // The row with the NULL name is passed over, so one unreadable row does not cost the caller
    // the others; asked for by id, it counts as absent.
    EXPECT_EQ(names(), std::vector<std::string>{"kept"});
    EXPECT_FALSE(get_smart_folder(*store_, "n"));
}

TEST_F(SmartFolderStoreTest, DuplicateReorderAndDelete) {
    // Every optional field is filled, so the copy made below has something to lose in each of
    // them.
    SavedSearchInput input{.name = "Reports",
                           .icon = "i",
                           .color = "red",
                           .query = "a b",
                           .scopes = {"/s"},
                           .match_mode = "any",
                           .view_mode = "list",
                           .sort_key = "name",
                           .sort_dir = "desc",
                           .group_by = "kind",
                           .pinned = true};
    const auto a = upsert_smart_folder(*store_, input, *clock_).value();
    // Steps the clock between saves so that a, b and c have different ages (1000, 1100 and 1200),
    // which decides the tie after the reorder.
    clock_->set(1100);
    const auto b = save("b");
    clock_->set(1200);
    const auto c = save("c");
    clock_->set(2000);
    const auto copy = duplicate_smart_folder(*store_, a.id, *clock_).value();
    EXPECT_NE(copy.id, a.id);
    EXPECT_EQ(copy.name, "Reports Copy");
    // The copy goes to the end, after positions 0, 1 and 2, not next to its source.
    EXPECT_EQ(copy.sort_order, 3);
    EXPECT_EQ(copy.created_at, 2000);
    // Starting from the source row means every field not reset here must have been copied, the pin
    // included.
    SmartFolder expected = a;
    expected.id = copy.id;
    expected.name = copy.name;
    expected.sort_order = 3;
    expected.created_at = expected.updated_at = 2000;
    EXPECT_EQ(copy, expected);

    // " Copy" takes a 96-character name past the limit.
    const auto long_name = save(std::string(96, 'x'));
    // The suffix has five characters, so 96 + 5 = 101, over the limit of 100. The duplicate is
    // refused rather than cut short.
    auto refused = duplicate_smart_folder(*store_, long_name.id, *clock_);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, kSmartFolderNameTooLong);
    EXPECT_EQ(duplicate_smart_folder(*store_, "missing", *clock_).error().code, core::ErrorCode::NotFound);
    // The result tells whether a row was removed, so deleting the same id again gives false and no
    // error.
    EXPECT_TRUE(delete_smart_folder(*store_, long_name.id).value());
    EXPECT_FALSE(delete_smart_folder(*store_, long_name.id).value());
    EXPECT_TRUE(delete_smart_folder(*store_, copy.id).value());

    // An empty list is accepted, and the answer still holds all three remaining folders.
    EXPECT_EQ(reorder_smart_folders(*store_, {}).value().size(), 3u);
    // Each id gets its index in this list as position, and an unknown id uses up its index: b gets
    // 0, "unknown" would be 1, and a gets 2.
    const auto reordered = reorder_smart_folders(*store_, {b.id, "unknown", a.id}).value();
    // c keeps its position 2; a, older, lists before it.
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "Reports", "c"}));
    ASSERT_EQ(reordered.size(), 3u);
    EXPECT_EQ(reordered[0].sort_order, 0);
    EXPECT_EQ(reordered[1].sort_order, 2);
    // Still 1000 although the clock reads 2000: moving a folder does not count as editing it.
    EXPECT_EQ(reordered[1].updated_at, a.updated_at);
    EXPECT_EQ(reordered[2].sort_order, 2);
    // An id listed twice ends at its last index.
    reorder_smart_folders(*store_, {c.id, b.id, c.id}).value();
    // The reorder gives c position 0 and then 2, and the later one stands.
    EXPECT_EQ(get_smart_folder(*store_, c.id)->sort_order, 2);
}

}  // namespace
}  // namespace tervane::search
