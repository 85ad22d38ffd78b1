/*
 * Runs the expiry of Trash entries on real files in a temporary home Trash, under a clock the
 * tests move by hand. The Purge fixture writes metadata and data pairs directly,
 * purge_expired_trash removes those that are due through a deleter passed in by the test, and
 * left() lists what remains. Two plain tests at the end cover the removal of a single metadata
 * file and the environment variable that turns the automatic purge off.
 */
#include "tervane/ops/trash_purge.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tervane/ops/trash_info.hpp"
#include "tervane/ops/trash_listing.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::write_file;

// A whole number of seconds, as deletion dates are stored without milliseconds; with a fraction
// here the entry at the cutoff would be read back slightly older than it was meant to be.
constexpr std::int64_t kNowMs = 1705309200000;
constexpr std::uint32_t kDays = 30;

// The error_code overload reports failures without throwing, and a path that does not exist is no
// error to remove_all.
core::Result<void> remove_tree(const fs::path& path) {
    std::error_code failed;
    fs::remove_all(path, failed);
    if (failed) return core::fail(core::ErrorCode::Internal, failed.message());
    return {};
}

class Purge : public ::testing::Test {
protected:
    Purge() {
        environment_.set("XDG_DATA_HOME", (dir_ / "data").string());
        context_.environment = &environment_;
        context_.clock = clock_;
        // The empty table keeps the machine's real mounts out of the tests, and the counter shows
        // whether a call looked at the table at all.
        context_.read_mount_table = [this] {
            ++mount_table_reads_;
            return std::string();
        };
    }
    fs::path home() const { return dir_ / "data" / "Trash"; }
    // Without a time the metadata gets an empty date. The data item is a folder holding one file,
    // so a purge has to remove a tree; with_data = false leaves metadata alone.
    void add_entry(std::string_view name, std::optional<std::int64_t> deleted_ms, bool with_data = true) {
        const std::string date = deleted_ms ? format_deletion_date(*deleted_ms, *clock_) : "";
        write_file(home() / "info" / (std::string(name) + ".trashinfo"),
                   trash_info_text("/x/" + std::string(name), date));
        if (with_data) write_file(home() / "files" / name / "inner", "data");
    }
    std::vector<std::string> left() const {
        std::vector<std::string> names;
        for (const auto& item : list_recycle_bin(context_)) names.push_back(item.name);
        std::ranges::sort(names);
        return names;
    }

    TempDir dir_;
    core::MapEnvironment environment_;
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(kNowMs, 7200);
    TrashContext context_;
    int mount_table_reads_ = 0;
};

TEST_F(Purge, TheBoundaryIsExactlyTheGivenDays) {
    // Thirty days are 2,592,000,000 ms, which puts the cutoff at 1702717200000. An entry deleted
    // at that very moment is already due.
    const std::int64_t cutoff = kNowMs - kDays * kMsPerDay;
    add_entry("at-cutoff", cutoff);
    add_entry("older", cutoff - 5 * kMsPerDay);
    add_entry("second-later", cutoff + 1000);
    add_entry("undated", std::nullopt);
    add_entry("no-data", cutoff, false);
    write_file(home() / "info" / "broken.trashinfo", "no group here");
    write_file(home() / "files" / "broken", "x");

    // The three are "at-cutoff", "older" and "no-data", whose missing data does not stop its
    // removal. "undated" and "broken" have no usable date, so their age is unknown and they stay.
    EXPECT_EQ(purge_expired_trash(context_, kDays, remove_tree), 3u);
    EXPECT_EQ(left(), (std::vector<std::string>{"broken", "second-later", "undated"}));
    EXPECT_FALSE(fs::exists(home() / "files" / "at-cutoff"));
    EXPECT_FALSE(fs::exists(home() / "files" / "older"));

    // A second later the entry one second younger than the cutoff is due as well.
    clock_->advance_ms(1000);
    EXPECT_EQ(purge_expired_trash(context_, kDays, remove_tree), 1u);
    EXPECT_EQ(left(), (std::vector<std::string>{"broken", "undated"}));
}

TEST_F(Purge, ZeroDaysReadsNothing) {
    add_entry("old", 1000);
    EXPECT_EQ(purge_expired_trash(context_, 0, remove_tree), 0u);
    // Has to come before left(), whose own listing goes through the same context and could raise
    // the counter.
    EXPECT_EQ(mount_table_reads_, 0);
    EXPECT_EQ(left(), (std::vector<std::string>{"old"}));
}

TEST_F(Purge, DataThatCannotBeDeletedKeepsItsEntry) {
    add_entry("locked", 1000);
    add_entry("free", 1000);
    const auto refuse_locked = [](const fs::path& path) -> core::Result<void> {
        if (path.filename() == "locked") return core::fail(core::ErrorCode::FileInUse, "in use");
        return remove_tree(path);
    };
    EXPECT_EQ(purge_expired_trash(context_, kDays, refuse_locked), 1u);
    EXPECT_EQ(left(), (std::vector<std::string>{"locked"}));
    // The refused entry kept its metadata, so a later purge still finds it and can finish the
    // work.
    EXPECT_EQ(purge_expired_trash(context_, kDays, remove_tree), 1u);
    EXPECT_TRUE(left().empty());
}

TEST(TrashMetadataFile, RemovalCountsWhatIsAlreadyGone) {
    TempDir dir;
    write_file(dir / "x.trashinfo", "[Trash Info]\n");
    TrashItem item;
    // The item has no metadata path yet: nothing to remove counts as success, as does a file that
    // is already gone further down.
    EXPECT_TRUE(delete_trash_metadata_file(*linux_file_system(), item));
    item.metadata_path = dir / "x.trashinfo";
    EXPECT_TRUE(delete_trash_metadata_file(*linux_file_system(), item));
    EXPECT_FALSE(fs::exists(dir / "x.trashinfo"));
    EXPECT_TRUE(delete_trash_metadata_file(*linux_file_system(), item));
    // A folder with something in it stands where the file should be, which makes the removal fail
    // even for a privileged user; the error must then name that path.
    fs::create_directories(dir / "d.trashinfo" / "inner");
    item.metadata_path = dir / "d.trashinfo";
    auto failed = delete_trash_metadata_file(*linux_file_system(), item);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().location, (dir / "d.trashinfo").string());
}

TEST(TrashAutoPurge, AnyValueOfTheVariableTurnsItOff) {
    core::MapEnvironment environment;
    EXPECT_TRUE(trash_auto_purge_enabled(environment));
    // Being set is what counts, so the empty string and "0" disable the purge just as "1" does.
    for (std::string value : {"", "0", "1"}) {
        environment.set(std::string(kDisableTrashAutoPurge), value);
        EXPECT_FALSE(trash_auto_purge_enabled(environment)) << value;
    }
}

}  // namespace
}  // namespace tervane::ops
