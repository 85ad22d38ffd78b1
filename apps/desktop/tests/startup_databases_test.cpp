/*
 * Runs one set of checks over both start-up databases, the view memory and the journal, each
 * described by a row of a shared table. A fresh folder has to give a WAL file with the expected
 * tables and no warning. A blocked folder, a garbage file or a FIFO has to give an in-memory
 * database with the same tables and exactly one warning. Opening still counts as success in that
 * case, so the warning is where the cause shows.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tervane/testing/hang_guard.hpp"

#include "browsing/view_memory_db.hpp"
#include "operations/journal_db.hpp"
#include "stores_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::sqlite::GuardedDatabase;

using Opener = core::Result<std::shared_ptr<GuardedDatabase>> (*)(const fs::path&, std::chrono::milliseconds);

struct DatabaseCase {
    const char* name;
    Opener open;
    std::string_view file_name;
    std::string_view meta_key;
    // Listed in name order, because the vector is compared as a whole with a query that sorts by
    // name.
    std::vector<std::string> tables;
    std::string_view folder_error;
    std::string_view database_error;
    std::string_view warning;
    std::string_view target;
};

const DatabaseCase kDatabases[] = {
    {"view memory",
     open_view_memory,
     kViewMemoryFileName,
     "schema_version",
     {"folder_views", "meta"},
     "Unable to create the view memory directory.",
     "View memory database error.",
     "view memory database unavailable; using in-memory fallback",
     "tervane_desktop_lib::view_memory"},
    {"journal",
     open_operation_journal,
     kJournalFileName,
     "operation_journal_schema",
     {"meta", "operation_jobs", "operation_temp_files"},
     "Unable to create the application data directory.",
     "Operation journal database error.",
     "operation journal database unavailable; using in-memory fallback",
     "tervane_desktop_lib::operation_journal"},
};

// The lock is declared before the statement, so the statement is destroyed first and never
// outlives the lock. SQLite's internal tables are listed too: an AUTOINCREMENT column would add
// sqlite_sequence to the result.
std::vector<std::string> tables(GuardedDatabase& connection) {
    auto locked = connection.lock();
    auto select = locked->prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name").value();
    std::vector<std::string> names;
    while (select.step().value()) names.push_back(select.column_text(0));
    return names;
}

std::string meta_value(GuardedDatabase& connection, std::string_view key) {
    auto locked = connection.lock();
    return locked->query_text("SELECT value FROM meta WHERE key = ?1", key).value().value_or("<none>");
}

class StartupDatabases : public testing::StoreTest {};

TEST_F(StartupDatabases, FreshConfigFolderGetsFileWithSchema) {
    for (const auto& c : kDatabases) {
        const auto config = root() / c.name / "config";
        auto connection = c.open(config, std::chrono::milliseconds(50)).value();
        EXPECT_TRUE(fs::exists(config / c.file_name)) << c.name;
        EXPECT_EQ(tables(*connection), c.tables) << c.name;
        EXPECT_EQ(meta_value(*connection, c.meta_key), "1") << c.name;
        auto locked = connection->lock();
        EXPECT_FALSE(locked->is_memory()) << c.name;
        // An in-memory database cannot use WAL, so this also confirms that a real file is behind
        // the connection.
        EXPECT_EQ(locked->query_text("PRAGMA journal_mode").value(), "wal") << c.name;
        EXPECT_EQ(locked->query_text("PRAGMA synchronous").value(), "1") << c.name;  // NORMAL
    }
    EXPECT_TRUE(log_->warnings().empty());
}

TEST_F(StartupDatabases, UnusableFileFallsBackToMemoryWithOneWarning) {
    struct Fault {
        const char* name;
        void (*make)(const fs::path& config, std::string_view file_name);
        bool folder_fault;
    };
    const Fault faults[] = {
        // The config "folder" is a file, so nothing can be created under it.
        {"folder", [](const fs::path& config, std::string_view) { testing::write_file(config, "x"); }, true},
        {"garbage",
         [](const fs::path& config, std::string_view file) {
             // The content must not be empty: SQLite takes a zero-length file for a new database,
             // but rejects 4096 bytes without its header.
             testing::write_file(config / file, std::string(4096, 'G'));
         },
         false},
        // SQLite would open it and block on the first read for good.
        {"fifo",
         [](const fs::path& config, std::string_view file) {
             // mkfifo does not create parent folders.
             fs::create_directories(config);
             ASSERT_EQ(::mkfifo((config / file).c_str(), 0600), 0);
         },
         false},
    };
    for (const auto& c : kDatabases) {
        for (const auto& fault : faults) {
            const auto config = root() / c.name / fault.name / "config";
            fault.make(config, c.file_name);
            // The log keeps growing across both loops, so each pass counts from here: the third
            // fault of the first database starts at 2 and must end at 3.
            const auto before = log_->warnings().size();

            auto opened = tervane::test_support::returns_within(
                [open = c.open, config] { return open(config, std::chrono::milliseconds(50)); });
            // The outer value only tells whether the opener returned in time; the opener's own
            // result is inside it and is unwrapped next.
            ASSERT_TRUE(opened) << c.name << " " << fault.name << " hangs";
            auto connection = std::move(*opened).value();
            EXPECT_TRUE(connection->lock()->is_memory()) << c.name << " " << fault.name;
            EXPECT_EQ(tables(*connection), c.tables) << c.name << " " << fault.name;

            const auto warnings = log_->warnings();
            ASSERT_EQ(warnings.size(), before + 1) << c.name << " " << fault.name;
            const auto& warning = warnings.back();
            EXPECT_EQ(warning.message, c.warning);
            EXPECT_EQ(warning.target, c.target);
            const auto error = testing::field_value(warning, "error");
            EXPECT_NE(error.find(fault.folder_fault ? c.folder_error : c.database_error), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace tervane::desktop
