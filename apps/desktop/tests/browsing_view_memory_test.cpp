/*
 * Checks the storage of view preferences, JSON objects kept in the folder_views table under a
 * provider and a path. The fixture opens a store below its root and wraps the calls for reading
 * and saving, while a hand-set clock supplies the stamps that decide which rows survive the row
 * limit. Several tests also go through store->lock() with plain SQL, to read the stored text or to
 * plant rows that saving would refuse. SetUp runs before each test, so no rows carry over from one
 * to the next.
 */
#include <gtest/gtest.h>

#include "browsing/view_memory.hpp"
#include "stores_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::json::Value;

class ViewMemoryTest : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        store = std::make_unique<ViewMemoryStore>(open_view_memory(root() / "config").value());
    }
    // An empty optional means that the key has no usable row; a failed read would be an error in
    // the result, which value() assumes is not there.
    std::optional<Value> get(const std::string& path, const std::string& provider = "local") {
        return get_view_memory(*store, provider, path).value();
    }
    // A failed ASSERT in a helper leaves only the helper, so the calling test carries on after a
    // refused save.
    void save(const std::string& path, const Value& prefs, const std::string& provider = "local") {
        ASSERT_TRUE(save_view_memory(*store, clock, provider, path, prefs)) << path;
    }
    // The query gives optional text inside a result, hence the two steps of unwrapping before the
    // count is parsed.
    std::int64_t rows() { return std::stoll(*store->lock()->query_text("SELECT count(*) FROM folder_views").value()); }

    std::unique_ptr<ViewMemoryStore> store;
    core::ManualClock clock{100};
};

TEST_F(ViewMemoryTest, KeysAreTheTextsAsPassed) {
    EXPECT_EQ(get("/never"), std::nullopt);
    // The keys differ only in case, a closing slash or a leading blank, and must stay four
    // separate rows.
    const std::string keys[] = {"/srv/a", "/srv/A", "/srv/a/", " /srv/a"};
    for (std::size_t i = 0; i < std::size(keys); ++i) save(keys[i], Value{{"n", i}});
    save("/srv/a", Value{{"n", 9}}, " local ");
    for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(get(keys[i]), (Value{{"n", i}})) << keys[i];
    EXPECT_EQ(get("/srv/a", " local "), (Value{{"n", 9}}));

    ASSERT_TRUE(remove_view_memory(*store, "local", "/srv/A"));
    ASSERT_TRUE(remove_view_memory(*store, "local", "/srv/A")) << "removing nothing is no failure";
    EXPECT_EQ(get("/srv/A"), std::nullopt);
    EXPECT_EQ(get("/srv/a"), (Value{{"n", 0}}));
}

TEST_F(ViewMemoryTest, RefusesBlankKeysOtherValuesThanObjectsAndTooLargeObjects) {
    struct Case {
        std::string provider, path;
        Value prefs;
        std::string_view message;
    };
    // The empty frame {"a":""} takes 8 bytes, so this filler brings the compact text to exactly
    // the limit, and one more "x" goes over it.
    const std::string fits(kMaxViewPreferencesBytes - std::string_view(R"({"a":""})").size(), 'x');
    // An empty message marks a case that must be saved. The blank check on keys also covers the
    // ideographic space U+3000, not just ASCII blanks.
    const Case cases[] = {
        {" \t", "/p", Value::object(), "View memory provider is empty."},
        {"local", "\u3000", Value::object(), "View memory path is empty."},
        {"local", "/p", Value::array(), "View preferences must be a JSON object."},
        {"local", "/p", Value("text"), "View preferences must be a JSON object."},
        {"local", "/p", Value(), "View preferences must be a JSON object."},
        {"local", "/p", Value{{"a", fits + "x"}}, "View preferences are too large."},
        {"local", "/p", Value{{"a", fits}}, ""},
        {"local", "/empty", Value::object(), ""},
    };
    for (const auto& c : cases) {
        const auto saved = save_view_memory(*store, clock, c.provider, c.path, c.prefs);
        if (c.message.empty()) {
            EXPECT_TRUE(saved) << c.path;
            continue;
        }
        ASSERT_FALSE(saved) << c.message;
        EXPECT_EQ(saved.error().code, core::ErrorCode::InvalidInput);
        EXPECT_EQ(saved.error().message, c.message);
    }
    EXPECT_EQ(get("/p")->at("a").get<std::string>().size(), fits.size());
    EXPECT_EQ(store->lock()->query_text("SELECT prefs FROM folder_views WHERE path = '/empty'").value(), "{}");
}

TEST_F(ViewMemoryTest, StoresCompactTextWithSortedKeysAndDropsDamagedRows) {
    save("/p", core::json::parse(R"({ "z": 1, "a": { "y": [1, 2], "b": true } })").value());
    EXPECT_EQ(store->lock()->query_text("SELECT prefs FROM folder_views WHERE path = '/p'").value(),
              R"({"a":{"b":true,"y":[1,2]},"z":1})");
    // Valid JSON that is not an object counts as damaged too. The rows are planted with SQL
    // because saving refuses such values.
    for (const std::string damaged : {"not json", "[1]", "\"text\""}) {
        ASSERT_TRUE(store->lock()->run("INSERT INTO folder_views VALUES ('local', '/bad', ?1, 1)", damaged));
        EXPECT_EQ(get("/bad"), std::nullopt) << damaged;
        // The one row left is "/p" from the start of the test.
        EXPECT_EQ(rows(), 1) << "the damaged row is gone";
    }
}

TEST_F(ViewMemoryTest, KeepsTheNewestRowsByStampThenByInsertion) {
    // 20000 rows saved in one millisecond: /p1 is the oldest, /p20000 the newest.
    ASSERT_TRUE(
        store->lock()->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                               "INSERT INTO folder_views SELECT 'local', '/p' || i, '{}', 5 FROM n"));
    clock.set(6);
    // Saving an existing key moves its stamp from 5 to 6 without adding a row, so the total stays
    // at the limit.
    save("/p1", Value::object());  // refreshed, so protected
    EXPECT_EQ(rows(), kMaxViewMemoryRows);
    // This is one row too many. The rows still stamped 5 are tied, so insertion order decides, and
    // with /p1 refreshed the oldest is /p2.
    save("/new", Value::object());
    EXPECT_EQ(rows(), kMaxViewMemoryRows);
    EXPECT_EQ(get("/p2"), std::nullopt) << "the oldest row went";
    EXPECT_NE(get("/p1"), std::nullopt);
    EXPECT_NE(get("/p3"), std::nullopt);
    EXPECT_NE(get("/new"), std::nullopt);
}

TEST_F(ViewMemoryTest, RenameMovesTheRowAndAlwaysClearsTheTarget) {
    save("/old", Value{{"v", "old"}});
    save("/taken", Value{{"v", "taken"}});
    // Renaming a key to itself must stop before the target is cleared, or the row would delete
    // itself.
    EXPECT_EQ(rename_view_memory(*store, clock, "local", "/old", "/old").value(), false);
    EXPECT_EQ(get("/old"), (Value{{"v", "old"}}));

    clock.set(500);
    EXPECT_EQ(rename_view_memory(*store, clock, "local", "/old", "/taken").value(), true);
    EXPECT_EQ(get("/old"), std::nullopt);
    EXPECT_EQ(get("/taken"), (Value{{"v", "old"}}));
    // The moved row takes the time of the rename, 500, not the 100 it was saved with.
    EXPECT_EQ(store->lock()->query_text("SELECT updated_at FROM folder_views WHERE path = '/taken'").value(), "500");

    EXPECT_EQ(rename_view_memory(*store, clock, "local", "/missing", "/taken").value(), false);
    EXPECT_EQ(get("/taken"), std::nullopt) << "the target's row goes even when nothing moved";
    EXPECT_EQ(rename_view_memory(*store, clock, "local", " ", "/x").error().message, "View memory path is empty.");
}

TEST_F(ViewMemoryTest, PruneDropsLocalRowsThatAreNotFoldersAndResetKeepsMeta) {
    fs::create_directories(root() / "folder");
    testing::write_file(root() / "file", "x");
    fs::create_symlink(root() / "folder", root() / "link");
    for (const auto& name : {"folder", "file", "link", "missing"}) save((root() / name).string(), Value::object());
    save((root() / "missing").string(), Value::object(), "archive");
    // Of the four local rows, "file" and "missing" go. The link stays because it leads to a
    // folder.
    EXPECT_EQ(prune_view_memory(*store).value(), 2);
    EXPECT_NE(get((root() / "folder").string()), std::nullopt);
    EXPECT_NE(get((root() / "link").string()), std::nullopt);
    EXPECT_NE(get((root() / "missing").string(), "archive"), std::nullopt) << "other providers are never pruned";

    ASSERT_TRUE(reset_all_view_memory(*store));
    EXPECT_EQ(rows(), 0);
    // Only the view rows are emptied; the schema version remains in its own table.
    EXPECT_EQ(store->lock()->query_text("SELECT value FROM meta WHERE key = 'schema_version'").value(), "1");
}

TEST_F(ViewMemoryTest, AnUnusableFileFallsBackToMemoryWithAWarning) {
    // A plain file occupies the path of the config folder, so no database can be opened beneath
    // it.
    testing::write_file(root() / "blocked", "a file where the config folder should be");
    store = std::make_unique<ViewMemoryStore>(open_view_memory(root() / "blocked").value());
    ASSERT_EQ(log_->warnings().size(), 1u);
    EXPECT_EQ(log_->warnings()[0].message, "view memory database unavailable; using in-memory fallback");
    // Opening still succeeds, and saving and reading work as usual on the store held in memory.
    EXPECT_TRUE(store->lock()->is_memory());
    save("/p", Value{{"k", 1}});
    EXPECT_EQ(get("/p"), (Value{{"k", 1}}));
}

}  // namespace
}  // namespace tervane::desktop
