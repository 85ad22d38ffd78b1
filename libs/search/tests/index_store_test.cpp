/*
 * Exercises opening, repairing, quarantining, writing and counting an on-disk SQLite search index,
 * each case in its own temporary folder. The fixture's manual clock goes into the open options and
 * into direct quarantine and batch calls, so names built from the time can be predicted. Many
 * cases first prepare the index file, as garbage, a damaged or locked database or one with
 * clashing tables, then open the store and look at its flags and at the SQL behind its lock.
 * Blocks end early where a store or connection must be closed before the next step.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/testing/recording_log_sink.hpp"
#include "tervane/testing/temp_dir.hpp"

#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_schema.hpp"
#include "tervane/search/index_store.hpp"

namespace tervane::search {
namespace {

namespace fs = std::filesystem;
using core::sqlite::Database;

// Epoch milliseconds at which the manual clock stands; no case moves it, so a file set aside from
// index.db is named index.corrupt-1700000000123.db.
constexpr std::int64_t kNow = 1'700'000'000'123;

// A file that cannot be opened reads as an empty string, so a check that the text differs also
// passes when the file is gone.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::set<std::string> table_names(Database& db) {
    std::set<std::string> names;
    auto select = db.prepare("SELECT name FROM sqlite_master WHERE type IN ('table', 'index')").value();
    while (select.step().value()) names.insert(select.column_text(0));
    return names;
}

class IndexStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        options_.clock = clock_;
        // A short wait keeps the locked-file case quick: the open gives up after about 20 ms
        // instead of stalling the run.
        options_.busy_timeout = std::chrono::milliseconds(20);
    }

    fs::path index_path() const { return dir_ / "data" / "index.db"; }
    fs::path quarantined() const { return dir_ / "data" / ("index.corrupt-" + std::to_string(kNow) + ".db"); }
    std::shared_ptr<IndexStore> open() { return open_index_store(index_path(), options_).value(); }
    void write_index_file(const std::string& bytes) {
        fs::create_directories(index_path().parent_path());
        std::ofstream(index_path(), std::ios::binary) << bytes;
    }

    tervane::test_support::TempDir temp_{"tervane-index"};
    // dir_ is built from temp_, so temp_ has to stay declared before it; members are initialised
    // in declaration order.
    fs::path dir_ = temp_.path();
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(kNow);
    IndexOpenOptions options_;
};

TEST_F(IndexStoreTest, FreshFolderGetsTheWholeSchema) {
    // The data folder does not exist yet, so the open has to create it together with the file.
    auto store = open();
    EXPECT_FALSE(store->rebuilt());
    EXPECT_TRUE(store->fts_available());
    EXPECT_FALSE(store->unavailable());
    EXPECT_TRUE(fs::exists(index_path()));

    auto locked = store->lock();
    auto& db = locked.db();
    const auto names = table_names(db);
    for (const char* name :
         {"meta", "locations", "files", "smart_folders", "recent_searches", "gallery_sources", "files_fts",
          "idx_files_location", "idx_files_folder_key", "idx_files_identity", "idx_files_kind"})
        EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_FALSE(names.contains("files_fts_fallback"));
    EXPECT_EQ(db.query_text("SELECT value FROM meta WHERE key = 'schema_version'").value(), "1");
    EXPECT_EQ(db.query_text("PRAGMA journal_mode").value(), "wal");
    EXPECT_EQ(db.query_text("PRAGMA synchronous").value(), "1");  // NORMAL
    EXPECT_EQ(db.query_text("PRAGMA foreign_keys").value(), "1");
    // The trigram table finds any three-character substring.
    ASSERT_TRUE(db.run("INSERT INTO files_fts (name, folder, tags, comment, content) VALUES (?1, '', '', '', '')",
                       "holiday-report.pdf"));
    // The inner double quotes make rep an FTS5 phrase. It is found inside the word report, where a
    // tokenizer for whole words would miss it.
    EXPECT_EQ(db.query_text("SELECT COUNT(*) FROM files_fts WHERE files_fts MATCH ?1", "\"rep\"").value(), "1");
}

TEST_F(IndexStoreTest, SecondOpenKeepsTheRows) {
    {
        // Ending this block closes the first store, so the second open has to read the row back
        // from disk and cannot share a live connection.
        auto store = open();
        auto locked = store->lock();
        ASSERT_TRUE(locked.db().run("INSERT INTO recent_searches VALUES (?1, ?2, ?3)", "k", "query", 1));
    }
    auto store = open();
    EXPECT_FALSE(store->rebuilt());
    auto locked = store->lock();
    EXPECT_EQ(locked.db().query_text("SELECT query FROM recent_searches").value(), "query");
}

TEST_F(IndexStoreTest, OpeningAPreparedFileWritesNothing) {
    { auto store = open(); }
    // Closing the last connection checkpoints the WAL into the main file, so these bytes hold the
    // whole schema.
    const std::string prepared = read_file(index_path());
    {
        auto store = open();
        auto locked = store->lock();
        // FTS5 keeps these settings in its files_fts_config table. The first open has stored them
        // already; writing them again on each open could change the file and fail the comparison
        // below.
        EXPECT_EQ(locked.db().query_text("SELECT v FROM files_fts_config WHERE k = 'automerge'").value(), "16");
        EXPECT_EQ(locked.db().query_text("SELECT v FROM files_fts_config WHERE k = 'crisismerge'").value(), "64");
    }
    EXPECT_EQ(read_file(index_path()), prepared);
}

TEST_F(IndexStoreTest, GarbageFileIsSetAsideAndRebuilt) {
    const std::string garbage(8192, '\x5a');
    write_index_file(garbage);
    std::ofstream(index_path().string() + "-wal") << "stale";
    std::ofstream(index_path().string() + "-shm") << "stale";

    auto store = open();
    EXPECT_TRUE(store->rebuilt());
    EXPECT_FALSE(store->unavailable());
    EXPECT_EQ(read_file(quarantined()), garbage);
    // The stale companions were removed, not replayed into the new database.
    EXPECT_NE(read_file(index_path().string() + "-wal"), "stale");
    EXPECT_NE(read_file(index_path().string() + "-shm"), "stale");

    auto locked = store->lock();
    EXPECT_EQ(locked.db().query_text("PRAGMA quick_check(1)").value(), "ok");
    // The new file gets the same pragmas as a healthy one.
    EXPECT_EQ(locked.db().query_text("PRAGMA journal_mode").value(), "wal");
    EXPECT_EQ(locked.db().query_text("PRAGMA synchronous").value(), "1");
    EXPECT_EQ(locked.db().query_text("PRAGMA foreign_keys").value(), "1");
    EXPECT_EQ(locked.db().query_text("SELECT value FROM meta WHERE key = 'schema_version'").value(), "1");
    // A store that had fallen back to memory would also answer quick_check with ok; this shows
    // that the new database is a file.
    EXPECT_FALSE(locked.db().is_memory());
}

TEST_F(IndexStoreTest, DamagedPageFoundByTheCheckIsSetAside) {
    fs::create_directories(index_path().parent_path());
    {
        auto db = Database::open(index_path().parent_path() / "seed.db").value();
        ASSERT_TRUE(db.execute("CREATE TABLE t (v TEXT); CREATE INDEX t_v ON t(v);"));
        for (int i = 0; i < 400; ++i) ASSERT_TRUE(db.run("INSERT INTO t VALUES (?1)", std::string(40, 'a' + i % 26)));
    }
    fs::rename(index_path().parent_path() / "seed.db", index_path());
    // Overwrite the middle of the file: the header stays valid, the b-tree pages do not.
    std::string bytes = read_file(index_path());
    ASSERT_GT(bytes.size(), 12288u);
    // With SQLite's default 4096-byte pages this spares page 1 and the first 8 bytes of page 2,
    // and fills the rest of pages 2 and 3 with 0xff. The file still looks like a database, and
    // only reading those pages shows the damage.
    std::fill(bytes.begin() + 4096 + 8, bytes.begin() + 12288, '\xff');
    write_index_file(bytes);

    auto store = open();
    EXPECT_TRUE(store->rebuilt());
    EXPECT_TRUE(fs::exists(quarantined()));
}

TEST_F(IndexStoreTest, LockedFileIsLeftAloneAndTheRunUsesMemory) {
    write_index_file("");
    auto holder = Database::open(index_path()).value();
    ASSERT_TRUE(
        holder.execute("CREATE TABLE smart_folders (id TEXT); BEGIN EXCLUSIVE; "
                       "INSERT INTO smart_folders VALUES ('mine');"));

    auto store = open();
    // A lock is no sign of corruption: the file must not be moved while another connection is
    // using it, so the store works in memory and reports why.
    EXPECT_FALSE(store->rebuilt());
    ASSERT_TRUE(store->unavailable());
    EXPECT_EQ(store->unavailable()->message, "Search index database error.");
    EXPECT_EQ(store->unavailable()->detail, "database is locked");
    EXPECT_FALSE(fs::exists(quarantined()));

    {
        auto locked = store->lock();
        EXPECT_TRUE(locked.db().is_memory());
        EXPECT_TRUE(table_names(locked.db()).contains("files"));
    }
    // The other connection's open transaction still commits and its row is there, so the failed
    // open neither replaced nor altered the file under it.
    ASSERT_TRUE(holder.execute("COMMIT"));
    EXPECT_EQ(holder.query_text("SELECT id FROM smart_folders").value(), "mine");
}

TEST_F(IndexStoreTest, BrokenFullTextTableSelectsTheFallbackByProbe) {
    {
        fs::create_directories(index_path().parent_path());
        auto db = Database::open(index_path()).value();
        // A plain table of that name exists, so creating the virtual table is a no-op but
        // MATCH cannot work on it.
        ASSERT_TRUE(db.execute("CREATE TABLE files_fts (name TEXT)"));
    }
    auto store = open();
    // The table exists by name, so only a real query shows that it cannot search; the store then
    // creates files_fts_fallback, which a healthy index does not have.
    EXPECT_FALSE(store->fts_available());
    auto locked = store->lock();
    EXPECT_TRUE(table_names(locked.db()).contains("files_fts_fallback"));
}

TEST_F(IndexStoreTest, FailedSchemaStatementIsLoggedAndTheStoreStillOpens) {
    {
        fs::create_directories(index_path().parent_path());
        auto db = Database::open(index_path()).value();
        // An older table without the indexed columns: creating the indexes fails.
        ASSERT_TRUE(db.execute("CREATE TABLE files (id INTEGER PRIMARY KEY)"));
    }
    tervane::test_support::RecordingLogSink log;
    // The log lives on the stack, so the shared pointer gets a deleter that does nothing. The sink
    // is taken out again before the first ASSERT, because an early return would otherwise leave
    // the logger pointing at a destroyed object.
    core::set_log_sink(std::shared_ptr<core::LogSink>(&log, [](core::LogSink*) {}));
    auto store = open_index_store(index_path(), options_);
    core::set_log_sink(nullptr);
    ASSERT_TRUE(store);
    const auto warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(tervane::test_support::field_value(warnings[0], "step"), "schema");
    EXPECT_NE(tervane::test_support::field_value(warnings[0], "error").find("location_key"), std::string::npos);
}

TEST_F(IndexStoreTest, QuarantineAnswers) {
    EXPECT_EQ(quarantine_corrupt_index_db(index_path(), *clock_), std::nullopt);  // no file

    write_index_file("first");
    EXPECT_EQ(quarantine_corrupt_index_db(index_path(), *clock_), quarantined());
    // Same millisecond again: the earlier copy is never replaced.
    write_index_file("second");
    EXPECT_EQ(quarantine_corrupt_index_db(index_path(), *clock_), std::nullopt);
    EXPECT_EQ(read_file(quarantined()), "first");
    EXPECT_EQ(read_file(index_path()), "second");

    // A name without an extension still gets .db at the end: store becomes
    // store.corrupt-1700000000123.db.
    const auto bare = dir_ / "data" / "store";
    std::ofstream(bare) << "x";
    EXPECT_EQ(quarantine_corrupt_index_db(bare, *clock_),
              dir_ / "data" / ("store.corrupt-" + std::to_string(kNow) + ".db"));
}

// The status's count of rows with content is kept from the batches' writes between counts over
// every row; changes it is not told of, and another connection's, must not leave it stale.
TEST_F(IndexStoreTest, TheContentCountFollowsBatchesAndEveryOtherChange) {
    auto store = open();
    const auto record = [this](std::string_view name, bool content) {
        IndexFileRecord r;
        r.path = (dir_ / name).string();
        r.identity_key = r.path;
        r.name = std::string(name);
        r.folder = dir_.string();
        r.kind = "text";
        if (content) r.content_text = "words";
        return r;
    };
    // The reference answer, counted in SQL from the rows themselves. The lock ends with the call,
    // so it is not held when count_index_rows runs.
    const auto direct = [&store] {
        auto locked = store->lock();
        return std::stoull(locked->query_text("SELECT COUNT(*) FROM files WHERE content_indexed = 1")->value_or(""));
    };
    // The steps change the table by different routes: the store's batches, SQL on its own
    // connection, a second connection, and clearing. A failing ASSERT_TRUE leaves only its lambda,
    // so the loop still goes on to compare the counts.
    const std::function<void()> steps[] = {
        [&] { ASSERT_TRUE(write_index_batch(*store, {record("a", true), record("b", false)}, *clock_)); },
        [&] {
            ASSERT_TRUE(write_index_batch(*store, {record("a", false), record("b", true), record("c", true)}, *clock_));
        },
        [&] {
            auto locked = store->lock();
            ASSERT_TRUE(locked->execute("UPDATE files SET content_indexed = 0 WHERE name = 'c'"));
        },
        [&] {
            auto other = Database::open(index_path(), {}).value();
            ASSERT_TRUE(other.execute("UPDATE files SET content_indexed = 1"));
        },
        [&] { ASSERT_TRUE(clear_index_tables(*store)); },
        [&] { ASSERT_TRUE(write_index_batch(*store, {record("d", true)}, *clock_)); },
    };
    for (std::size_t step = 0; step < std::size(steps); ++step) {
        steps[step]();
        // Asking twice covers both the count made after the change and the one answered from what
        // the first call left behind.
        for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(count_index_rows(*store).with_content, direct()) << step;
    }
}

// Runs of one folder's rows shorter than, as long as and longer than the stretch stepped over
// before a seek passes the rest, between folders of one row, whose keys sort apart and together.
TEST_F(IndexStoreTest, TheFolderCountIsTheCountOfDistinctFolderKeys) {
    auto store = open();
    const auto direct = [&store] {
        auto locked = store->lock();
        return std::stoull(locked->query_text("SELECT COUNT(DISTINCT folder_key) FROM files")->value_or(""));
    };
    EXPECT_EQ(count_index_rows(*store).folders, 0U);
    // 15, 16 and 17 rows lie just below, on and just above one length, and 33 just above twice it.
    // b, b/c and b/c/d are prefixes of one another, so passing the rest of one key's rows must not
    // jump over the next key.
    const std::pair<std::string_view, int> runs[] = {
        {"a", 1}, {"b", 15}, {"b/c", 16}, {"b/c/d", 17}, {"B2", 1}, {"e", 40}, {"e0", 1}, {"z", 33},
    };
    std::vector<IndexFileRecord> records;
    for (const auto& [folder, files] : runs)
        for (int i = 0; i < files; ++i) {
            IndexFileRecord r;
            r.folder = (dir_ / folder).string();
            r.name = "f" + std::to_string(i);
            r.path = r.folder + "/" + r.name;
            r.identity_key = r.path;
            r.kind = "text";
            records.push_back(std::move(r));
        }
    ASSERT_TRUE(write_index_batch(*store, records, *clock_));
    // Checked against the eight runs first, so that two counts wrong in the same way cannot pass
    // by agreeing.
    EXPECT_EQ(direct(), std::size(runs));
    EXPECT_EQ(count_index_rows(*store).folders, direct());
}

}  // namespace
}  // namespace tervane::search
