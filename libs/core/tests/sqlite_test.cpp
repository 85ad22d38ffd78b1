/*
 * Checks the SQLite wrapper from binding and statement reuse to errors, row hooks, transactions
 * and opening files. Tests of statements use an in-memory database of their own. The SqliteFiles
 * tests work in a temporary folder, because locks, damaged files and path handling need real
 * files.
 */
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "tervane/testing/hang_guard.hpp"
#include "tervane/testing/temp_dir.hpp"

#include "tervane/core/sqlite.hpp"

namespace tervane::core::sqlite {
namespace {

namespace fs = std::filesystem;

class SqliteFiles : public ::testing::Test {
protected:
    fs::path path(const char* name) const { return temp_ / name; }

    tervane::test_support::TempDir temp_{"tervane-sqlite"};
    // Members are initialised in the order they are declared, so dir_ has to stay below temp_,
    // which it reads.
    fs::path dir_ = temp_.path();
};

TEST(Sqlite, BoundValuesRoundTripVerbatim) {
    auto db = Database::open_memory().value();
    ASSERT_TRUE(db.execute("CREATE TABLE t (a TEXT, b INTEGER, c REAL, d TEXT)"));
    // A value that would break a spliced statement is stored as it is.
    const std::string hostile = "x'); DROP TABLE t; --";
    // Parameters are numbered from 1, while the columns read below are numbered from 0.
    ASSERT_TRUE(db.run("INSERT INTO t VALUES (?1, ?2, ?3, ?4)", hostile, std::int64_t{-7}, 2.5, null));
    // The bool is stored as an integer, which is read back as 1 below, and a filled optional binds
    // as its text.
    ASSERT_TRUE(db.run("INSERT INTO t VALUES (?1, ?2, ?3, ?4)", "second", true, 0.0, std::optional<std::string>("d")));

    auto select = db.prepare("SELECT a, b, c, d FROM t ORDER BY rowid").value();
    ASSERT_TRUE(select.step().value());
    EXPECT_EQ(select.column_text(0), hostile);
    EXPECT_EQ(select.column_int64(1), -7);
    EXPECT_EQ(select.column_double(2), 2.5);
    EXPECT_TRUE(select.column_is_null(3));
    EXPECT_EQ(select.column_optional_text(3), std::nullopt);
    ASSERT_TRUE(select.step().value());
    EXPECT_EQ(select.column_int64(1), 1);
    EXPECT_EQ(select.column_optional_text(3), "d");
    // Running out of rows is a successful step that yields false, not an error.
    EXPECT_FALSE(select.step().value());

    EXPECT_EQ(db.query_text("SELECT a FROM t WHERE b = ?1", 1).value(), "second");
    // There are two layers here: the query succeeds, and the optional inside it is empty because
    // no row matched.
    EXPECT_EQ(db.query_text("SELECT a FROM t WHERE b = ?1", 99).value(), std::nullopt);
}

TEST(Sqlite, CachedStatementsComeBackResetAndUnbound) {
    auto db = Database::open_memory().value();
    ASSERT_TRUE(db.execute("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3)"));
    constexpr std::string_view kSelect = "SELECT count(*) FROM t WHERE v >= ?1";
    {
        // The handle gives its statement back to the cache at the end of the scope. The statement
        // has delivered its one row but has not been stepped to the end, so the cache must reset
        // it.
        auto first = db.prepare_cached(kSelect).value();
        // Of the rows 1, 2 and 3, two are at least 2. The nested statement binds 3 and counts one.
        ASSERT_TRUE(first->bind(1, 2));
        ASSERT_TRUE(first->step().value());
        EXPECT_EQ(first->column_int64(0), 2);
        // Taken out while in use: the same text in a nested use is a statement of its own.
        auto nested = db.prepare_cached(kSelect).value();
        // SQLite refuses to bind on a statement that has been stepped and not reset, so sharing
        // the outer statement would fail here.
        ASSERT_TRUE(nested->bind(1, 3));
        ASSERT_TRUE(nested->step().value());
        EXPECT_EQ(nested->column_int64(0), 1);
    }
    // Given back mid-step: the next use starts from the top with no value bound (NULL matches none).
    auto again = db.prepare_cached(kSelect).value();
    ASSERT_TRUE(again->step().value());
    // A comparison with NULL is never true, so the count is 0. A leftover binding of 2 or 3 would
    // give 2 or 1 instead.
    EXPECT_EQ(again->column_int64(0), 0);
    // A schema change does not strand a kept statement.
    ASSERT_TRUE(db.execute("ALTER TABLE t ADD COLUMN w TEXT"));
    auto after = db.prepare_cached("SELECT count(*) FROM t").value();
    ASSERT_TRUE(after->step().value());
    EXPECT_EQ(after->column_int64(0), 3);
}

TEST(Sqlite, EmptyViewBindsTheEmptyTextNotNull) {
    auto db = Database::open_memory().value();
    ASSERT_TRUE(db.execute("CREATE TABLE t (v TEXT NOT NULL)"));
    // A default-constructed view carries no data pointer, which SQLite would read as NULL.
    ASSERT_TRUE(db.run("INSERT INTO t VALUES (?1)", std::string_view{}));
    // typeof tells an empty text from NULL, and length confirms that nothing was stored in it.
    EXPECT_EQ(db.query_text("SELECT typeof(v) || ':' || length(v) FROM t").value(), "text:0");
}

TEST(Sqlite, ErrorsKeepTheResultCode) {
    auto db = Database::open_memory().value();
    // The faulty text is refused when it is compiled, before any step; the duplicate key below
    // fails only when the insert runs.
    auto bad = db.prepare("SELEKT 1");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code, 1);  // SQLITE_ERROR
    EXPECT_NE(bad.error().text.find("syntax error"), std::string::npos);
    EXPECT_FALSE(bad.error().is_corruption());

    ASSERT_TRUE(db.execute("CREATE TABLE u (k TEXT PRIMARY KEY)"));
    ASSERT_TRUE(db.run("INSERT INTO u VALUES (?1)", "a"));
    auto duplicate = db.run("INSERT INTO u VALUES (?1)", "a");
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error().code, 19);  // SQLITE_CONSTRAINT

    // The caller's wording becomes the message, and SQLite's own text is kept as the detail.
    const auto record = internal_error("Store error.", duplicate.error());
    EXPECT_EQ(record.code, ErrorCode::Internal);
    EXPECT_EQ(record.message, "Store error.");
    EXPECT_EQ(record.detail, duplicate.error().text);
}

// The row hook names each changed row's table, and follows the database when it is moved.
TEST(Sqlite, RowChangesNameTheirTable) {
    auto first = Database::open_memory().value();
    ASSERT_TRUE(first.execute("CREATE TABLE a (v INTEGER); CREATE TABLE b (v INTEGER)"));
    std::string seen;
    // The hook writes to seen by reference. seen is declared before db, so it outlives the
    // database that ends up holding the hook.
    first.on_row_change([&](std::string_view table) { seen += std::string(table) + " "; });
    // The move comes after the hook is set, so the hook must not depend on the address of first.
    Database db = std::move(first);
    ASSERT_TRUE(
        db.execute("INSERT INTO a VALUES (1), (2); UPDATE a SET v = 3 WHERE v = 1; INSERT INTO b VALUES (4);"
                   "DELETE FROM a WHERE v = 2; SELECT * FROM b"));
    // Two inserts and one update give "a a a ", the insert into b gives "b ", and the delete gives
    // the last "a ". The SELECT adds nothing.
    EXPECT_EQ(seen, "a a a b a ");
}

TEST(Sqlite, TransactionRollsBackUnlessCommitted) {
    auto db = Database::open_memory().value();
    ASSERT_TRUE(db.execute("CREATE TABLE t (v INTEGER)"));
    {
        // No commit follows, so leaving the scope rolls the insert back and the count below is 0.
        auto tx = Transaction::begin(db).value();
        ASSERT_TRUE(db.run("INSERT INTO t VALUES (?1)", 1));
    }
    EXPECT_EQ(db.query_text("SELECT COUNT(*) FROM t").value(), "0");
    {
        auto tx = Transaction::begin(db).value();
        ASSERT_TRUE(db.run("INSERT INTO t VALUES (?1)", 2));
        // After a commit the end of the scope must not undo the row, so the final count is 1.
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(db.query_text("SELECT COUNT(*) FROM t").value(), "1");
}

TEST_F(SqliteFiles, GarbageFileReadsAsCorruption) {
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before it is opened.
    std::ofstream(path("junk.db"), std::ios::binary) << std::string(4096, '\x5a');
    auto db = Database::open(path("junk.db")).value();  // SQLite reads the header lazily
    auto check = db.query_text("PRAGMA quick_check(1)");
    ASSERT_FALSE(check);
    // SQLite reports a file without its header as SQLITE_NOTADB, so is_corruption() has to cover
    // that code as well as SQLITE_CORRUPT.
    EXPECT_TRUE(check.error().is_corruption());
    EXPECT_FALSE(check.error().is_busy());
}

TEST_F(SqliteFiles, LockHeldByAnotherConnectionReadsAsBusy) {
    // The short wait lets the refusals below arrive after about 20 ms.
    constexpr OpenOptions kShortWait{.busy_timeout = std::chrono::milliseconds(20)};
    auto holder = Database::open(path("shared.db")).value();
    ASSERT_TRUE(holder.execute("CREATE TABLE t (v INTEGER)"));
    // This connection has to be opened before the lock is taken, since an open under the lock is
    // refused, as shown further down.
    auto other = Database::open(path("shared.db"), kShortWait).value();
    // An exclusive transaction shuts out readers in rollback-journal mode but not in WAL mode, so
    // the busy read below relies on the former.
    ASSERT_TRUE(holder.execute("BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);"));

    auto read = other.query_text("SELECT COUNT(*) FROM t");
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().is_busy());
    EXPECT_FALSE(read.error().is_corruption());
    // An open while the lock is held is refused at once rather than at every later statement.
    auto opened = Database::open(path("shared.db"), kShortWait);
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().is_busy());

    ASSERT_TRUE(holder.execute("COMMIT"));
    // The connection that was refused works again once the lock is gone; a busy error does not
    // spoil it.
    EXPECT_EQ(other.query_text("SELECT COUNT(*) FROM t").value(), "1");
    EXPECT_TRUE(Database::open(path("shared.db"), kShortWait));
}

TEST_F(SqliteFiles, OpenWithoutCreateFailsOnMissingFile) {
    auto db = Database::open(path("absent.db"), OpenOptions{.create = false});
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().code, 14);  // SQLITE_CANTOPEN
    // A failed open must not leave an empty file behind.
    EXPECT_FALSE(fs::exists(path("absent.db")));
}

TEST_F(SqliteFiles, WhatIsNotARegularFileCannotBeOpened) {
    ASSERT_EQ(::mkfifo(path("pipe.db").c_str(), 0600), 0);
    for (const fs::path& file : {path("pipe.db"), dir_}) {
        // A FIFO opens at once and blocks the first read for good.
        auto used = test_support::returns_within([file]() -> Result<std::optional<std::string>> {
            TRY(auto db, Database::open(file));
            return db.query_text("PRAGMA user_version");
        });
        // The outer layer is empty when the work did not return in time; the inner one is the
        // result of opening and reading, which must be an error.
        ASSERT_TRUE(used) << file << " hangs";
        ASSERT_FALSE(*used) << file;
        EXPECT_EQ(used->error().code, 14) << file;  // SQLITE_CANTOPEN
        EXPECT_EQ(used->error().text, "not a regular file");
    }
}

TEST_F(SqliteFiles, RelativeNamesAreFilesEvenWhenTheyLookLikeUrisOrMemory) {
    const auto previous = fs::current_path();
    // Relative names resolve against the working directory, which belongs to the whole process, so
    // it is moved for the loop and put back afterwards.
    fs::current_path(dir_);
    for (const char* name : {"file:x.db", ":memory:"}) {
        auto db = Database::open(name).value();
        ASSERT_TRUE(db.execute("CREATE TABLE t (v INTEGER)"));
        // Taken as a URI, the first name would create x.db, and the second would create no file at
        // all. Finding the literal name on disk rules out both.
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    }
    fs::current_path(previous);
}

}  // namespace
}  // namespace tervane::core::sqlite
