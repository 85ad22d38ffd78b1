/*
 * Opens the content database in a test folder under each state a start may find: no file, an
 * earlier run's file, a locked file and a damaged one. A healthy start creates the tables and
 * seeds the built-in tags once, recording that in a marker row. A file that cannot be used leads
 * either to a store in memory or, when damaged, to the file being renamed and a new one begun,
 * with a single warning in the log. Opening the same folder again stands for the next start, so
 * the earlier store has to be closed first.
 */
#include <gtest/gtest.h>

#include "content/content_store.hpp"
#include "stores_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::sqlite::Database;

constexpr std::int64_t kSeededAt = 1'700'000'000'000;

// The defaulted comparison covers all six columns, so a mismatch in any of them fails an
// expectation.
struct TagRow {
    std::string id, name, color;
    std::int64_t builtin, sort_order, created_at;
    bool operator==(const TagRow&) const = default;
};

std::vector<TagRow> tag_rows(ContentStore& store) {
    // Held until the function returns. The statement is declared after it and is therefore
    // destroyed first, while the lock is still held. Tests call this before taking a lock of their
    // own.
    auto locked = store.lock();
    auto select = locked
                      ->prepare(
                          "SELECT id, name, color, builtin, sort_order, created_at FROM tags ORDER BY sort_order, id")
                      .value();
    std::vector<TagRow> rows;
    // step() yields false after the last row, which ends the loop; an error makes value() fail
    // instead of passing for the end.
    while (select.step().value())
        rows.push_back({select.column_text(0), select.column_text(1), select.column_text(2), select.column_int64(3),
                        select.column_int64(4), select.column_int64(5)});
    return rows;
}

class ContentStoreTest : public testing::StoreTest {
protected:
    fs::path config() const { return root() / "config"; }
    // Creates the folder first, since a store cannot create its file without one. Later calls use
    // the same folder and so see what the previous store left.
    std::shared_ptr<ContentStore> open() {
        fs::create_directories(config());
        return open_content_store(config(), {.clock = clock_}).value();
    }
    // Writes content.db as an earlier run (or another program) left it.
    void prepare_file(std::string_view script) {
        fs::create_directories(config());
        // This connection closes when the function ends, before the store under test opens the
        // file.
        auto db = Database::open(config() / kContentFileName).value();
        ASSERT_TRUE(db.execute(script));
    }

    // Stands still unless advanced, which makes both the tags' creation time and the name of a
    // set-aside file predictable.
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(kSeededAt);
};

TEST_F(ContentStoreTest, FirstStartSeedsTheSevenBuiltinTags) {
    auto store = open();
    // Sort orders run from 0 to 6 in this sequence, matching the order in which tag_rows reads.
    const std::vector<TagRow> expected = {
        {"red", "Red", "#ff3b30", 1, 0, kSeededAt},       {"orange", "Orange", "#ff9500", 1, 1, kSeededAt},
        {"yellow", "Yellow", "#ffcc00", 1, 2, kSeededAt}, {"green", "Green", "#34c759", 1, 3, kSeededAt},
        {"blue", "Blue", "#007aff", 1, 4, kSeededAt},     {"purple", "Purple", "#af52de", 1, 5, kSeededAt},
        {"gray", "Gray", "#8e8e93", 1, 6, kSeededAt},
    };
    EXPECT_EQ(tag_rows(*store), expected);

    auto locked = store->lock();
    EXPECT_FALSE(locked->is_memory());
    EXPECT_EQ(locked->query_text("SELECT value FROM meta WHERE key = 'builtin_tags_seeded'").value(), "1");
    EXPECT_EQ(locked->query_text("PRAGMA foreign_keys").value(), "1");
    EXPECT_EQ(locked->query_text("PRAGMA journal_mode").value(), "delete");
    // Counts tables and an index list alike through sqlite_master; 7 means that every name in the
    // list exists.
    EXPECT_EQ(locked
                  ->query_text("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('file_tags', "
                               "'idx_file_tags_path', 'file_properties', 'idx_file_props_path', "
                               "'folder_customizations', 'metadata_cache', 'tag_change_log')")
                  .value(),
              "7");
    EXPECT_TRUE(log_->warnings().empty());
}

TEST_F(ContentStoreTest, AnyMarkerValueStopsSeeding) {
    // The marker's presence decides, not its value: even '0' stops seeding, and the newly created
    // tags table stays empty.
    prepare_file(
        "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "INSERT INTO meta VALUES ('builtin_tags_seeded', '0');");
    EXPECT_TRUE(tag_rows(*open()).empty());
}

TEST_F(ContentStoreTest, UserTagOfTheSameNameInAnyCaseKeepsItsBuiltinTwinOut) {
    // The name column is unique without regard to case, so the built-in "Red" would clash with
    // this "red".
    prepare_file(
        "CREATE TABLE tags (id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, "
        "color TEXT NOT NULL, builtin INTEGER NOT NULL DEFAULT 0, sort_order INTEGER NOT NULL DEFAULT 0, "
        "created_at INTEGER NOT NULL);"
        "INSERT INTO tags VALUES ('mine', 'red', '#000000', 0, 9, 1);");
    auto store = open();
    const auto rows = tag_rows(*store);
    // Six built-in tags and the user's own make seven. Sort order 9 places the user's last, and
    // its row is unchanged.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows.back(), (TagRow{"mine", "red", "#000000", 0, 9, 1}));
    for (const auto& row : rows) EXPECT_NE(row.id, "red");
    auto locked = store->lock();
    // The marker is set although one tag was left out, so a later start does not try to add it
    // again.
    EXPECT_EQ(locked->query_text("SELECT value FROM meta WHERE key = 'builtin_tags_seeded'").value(), "1");
}

TEST_F(ContentStoreTest, DeletedBuiltinTagStaysDeleted) {
    {
        // The inner scope releases the lock and then the store, closing the file before it is
        // opened again.
        auto store = open();
        auto locked = store->lock();
        ASSERT_TRUE(locked->run("DELETE FROM tags WHERE id = ?1", "gray"));
    }
    // Seven less the deleted one: the marker from the first start keeps gray from being seeded
    // again.
    EXPECT_EQ(tag_rows(*open()).size(), 6u);
}

TEST_F(ContentStoreTest, UnopenableFileFallsBackToMemoryAndWarns) {
    // No config folder: the file cannot be created.
    auto store = open_content_store(root() / "absent", {.clock = clock_}).value();
    EXPECT_TRUE(store->lock()->is_memory());
    // The store in memory is seeded like one on disk, so the built-in tags are there in this state
    // too.
    EXPECT_EQ(tag_rows(*store).size(), 7u);
    const auto warnings = log_->warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "content database unavailable; tags and comments made in this run will not be kept");
    EXPECT_EQ(warnings[0].target, "tervane_desktop_lib::content_store");
    // The helper's "<absent>" result stands for a missing field, so this checks that an error was
    // logged without fixing its text.
    EXPECT_NE(testing::field_value(warnings[0], "error"), "<absent>");
}

TEST_F(ContentStoreTest, FileLockedByAnotherConnectionFallsBackToMemoryAtOnce) {
    prepare_file("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);");
    auto holder = Database::open(config() / kContentFileName).value();
    // The transaction stays open while the store opens, and in rollback-journal mode an exclusive
    // lock shuts out readers as well as writers.
    ASSERT_TRUE(holder.execute("BEGIN EXCLUSIVE"));

    // The usual busy timeout: a wait per statement would stall the start for many times it.
    const auto started = std::chrono::steady_clock::now();
    auto store = open_content_store(config(), {.clock = clock_}).value();
    // The whole opening must take less than one busy timeout, however many statements it runs.
    EXPECT_LT(std::chrono::steady_clock::now() - started, core::sqlite::kDefaultBusyTimeout);

    EXPECT_TRUE(store->lock()->is_memory());
    EXPECT_EQ(tag_rows(*store).size(), 7u);
    const auto warnings = log_->warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, kContentFallbackWarning);
    // A lock is not damage: the file is reported as unavailable and the run continues in memory.
    EXPECT_EQ(testing::field_value(warnings[0], "error"), "database is locked");
}

// Bytes that are no database at all, and a database whose pages were overwritten.
class DamagedContentDbTest : public ContentStoreTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter picks the kind of damage: false writes 4096 'x' bytes, true builds a real
    // database and then spoils part of it. The second still starts with a valid header, so a look
    // at the first bytes would not reveal it.
    void damage() {
        fs::create_directories(config());
        const auto file = config() / kContentFileName;
        if (!GetParam()) {
            testing::write_file(file, std::string(4096, 'x'));
            return;
        }
        {
            // The scope closes the database, so its pages are complete on disk before they are
            // read back.
            auto db = Database::open(file).value();
            ASSERT_TRUE(db.execute("CREATE TABLE t (v TEXT); CREATE INDEX t_v ON t(v);"));
            // Two hundred values of 100 bytes make 20,000 bytes in the table and about as much
            // again in the index, enough to exceed the four 4096-byte blocks required below.
            for (int i = 0; i < 200; ++i)
                ASSERT_TRUE(db.run("INSERT INTO t VALUES (?1)", std::string(100, 'a' + i % 26)));
        }
        auto bytes = testing::read_file(file);
        ASSERT_GT(bytes.size(), 4 * 4096u);
        // Overwrites bytes 8200 to 16383. The first two blocks, with the header, stay intact, as
        // do the first 8 bytes of the third.
        std::fill(bytes.begin() + 2 * 4096 + 8, bytes.begin() + 4 * 4096, '\x5a');
        testing::write_file(file, bytes);
    }
};

TEST_P(DamagedContentDbTest, IsSetAsideAndAFreshStoreBegins) {
    damage();
    // Read before the store opens, because opening renames the file.
    const auto damaged = testing::read_file(config() / kContentFileName);
    // A journal belongs to the database it was written for, so it must not be left beside the
    // fresh file of the same name.
    testing::write_file(config() / "content.db-journal", "left by a crash");

    auto store = open();
    // The clock's milliseconds go into the name, here content.corrupt-1700000000000.db.
    const auto kept = config() / ("content.corrupt-" + std::to_string(kSeededAt) + ".db");
    EXPECT_EQ(store->set_aside_as(), kept);
    EXPECT_EQ(testing::read_file(kept), damaged);
    EXPECT_FALSE(fs::exists(config() / "content.db-journal"));
    EXPECT_FALSE(store->lock()->is_memory());
    EXPECT_EQ(tag_rows(*store).size(), 7u);
    const auto warnings = log_->warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, kContentSetAsideWarning);
    EXPECT_EQ(testing::field_value(warnings[0], "file"), kept.string());

    // The next start finds the fresh store healthy and says nothing more.
    store.reset();
    EXPECT_FALSE(open()->set_aside_as());
    EXPECT_EQ(log_->warnings().size(), 1u);
}

TEST_P(DamagedContentDbTest, AnEarlierSetAsideIsNeverReplaced) {
    damage();
    const auto kept = config() / ("content.corrupt-" + std::to_string(kSeededAt) + ".db");
    // The fixed clock makes the set-aside name known in advance, so it can be occupied before the
    // store opens.
    testing::write_file(kept, "an earlier set-aside");
    const auto damaged = testing::read_file(config() / kContentFileName);

    auto store = open();
    // With the name taken, nothing is renamed: the store runs in memory, and both files keep their
    // bytes.
    EXPECT_FALSE(store->set_aside_as());
    EXPECT_TRUE(store->lock()->is_memory());
    EXPECT_EQ(testing::read_file(kept), "an earlier set-aside");
    EXPECT_EQ(testing::read_file(config() / kContentFileName), damaged);
    ASSERT_EQ(log_->warnings().size(), 1u);
    EXPECT_EQ(log_->warnings()[0].message, kContentFallbackWarning);
}

// Runs each damage test twice, with false for the file of plain bytes and true for the overwritten
// database.
INSTANTIATE_TEST_SUITE_P(NotADatabaseOrDamagedPages, DamagedContentDbTest, ::testing::Bool());

}  // namespace
}  // namespace tervane::desktop
