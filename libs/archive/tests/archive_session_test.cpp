#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tervane/archive/archive_service.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kNow = 1'800'000'000'000;
constexpr std::int64_t kHourMs = 3'600'000;

// Sets the entry's own modification time (a link's, not its target's).
void set_modified(const fs::path& path, std::int64_t epoch_ms) {
    const timespec when{static_cast<time_t>(epoch_ms / 1000), static_cast<long>(epoch_ms % 1000) * 1'000'000};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class ArchiveTempTest : public ::testing::Test {
protected:
    const fs::path& root() const { return dir_.path(); }
    fs::path cache() const { return root() / "cache"; }
    fs::path temp(std::string_view name) const { return cache() / "archive-temp" / name; }
    fs::path folder(std::string_view name, std::int64_t age_ms) {
        test_support::write_file(temp(name) / "entry.txt", "x");
        set_modified(temp(name), kNow - age_ms);
        return temp(name);
    }

    test_support::TempDir dir_{"tervane-archive-temp"};
    core::ManualClock clock_{kNow};
};

TEST_F(ArchiveTempTest, RemovesOnlyStaleEntriesNoInstanceHolds) {
    const auto recent = folder("session-1-recent", 23 * kHourMs);
    const auto stale = folder("session-2-stale", 25 * kHourMs);
    const auto exactly = folder("session-3-day", 24 * kHourMs);
    const auto future = folder("session-4-future", -kHourMs);
    const auto held = folder("session-5-held", 25 * kHourMs);
    auto lock = SessionLock::acquire(held).value();  // a running instance's session
    set_modified(held, kNow - 25 * kHourMs);

    test_support::write_file(temp("stale.bin"), "x");
    set_modified(temp("stale.bin"), kNow - 25 * kHourMs);
    test_support::write_file(root() / "target.txt", "kept");
    fs::create_symlink(root() / "target.txt", temp("stale-link"));
    set_modified(temp("stale-link"), kNow - 25 * kHourMs);

    clean_archive_temp(cache(), clock_);

    EXPECT_TRUE(fs::exists(recent / "entry.txt"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(exactly));
    EXPECT_TRUE(fs::exists(future));
    EXPECT_TRUE(fs::exists(held / "entry.txt"));
    EXPECT_FALSE(fs::exists(temp("stale.bin")));
    EXPECT_FALSE(fs::is_symlink(temp("stale-link")));
    EXPECT_EQ(test_support::read_file(root() / "target.txt"), "kept");
}

TEST_F(ArchiveTempTest, HeldFolderIsRemovedOnceItsInstanceIsGone) {
    const auto session = folder("session-7-1", 0);
    {
        auto lock = SessionLock::acquire(session).value();
        set_modified(session, kNow - 30 * kHourMs);
        clean_archive_temp(cache(), clock_);
        EXPECT_TRUE(fs::exists(session));
        // A second holder is refused while the first lives.
        EXPECT_FALSE(SessionLock::acquire(session));
    }
    set_modified(session, kNow - 30 * kHourMs);
    clean_archive_temp(cache(), clock_);
    EXPECT_FALSE(fs::exists(session));
}

TEST_F(ArchiveTempTest, MissingFolderIsNoError) { clean_archive_temp(cache(), clock_); }

TEST_F(ArchiveTempTest, ServiceOwnsAndLocksItsSessionFolder) {
    const auto session = archive_session_folder(cache(), 4242, kNow);
    EXPECT_EQ(session, cache() / "archive-temp" / "session-4242-1800000000000");

    auto service = new_archive_service(session);
    EXPECT_TRUE(fs::is_directory(session));
    EXPECT_EQ(service->temp_root(), session);
    EXPECT_EQ(service->entry_limit(), 200000u);
    set_modified(session, kNow - 30 * kHourMs);
    clean_archive_temp(cache(), clock_);
    EXPECT_TRUE(fs::exists(session));
}

}  // namespace
}  // namespace tervane::archive
