/*
 * Runs the settings store against a real folder and checks that its snapshot, the settings file
 * and the backup file agree after each update. An update hands over a whole record, which is
 * validated, written to disk and then visible in the snapshot; when it is refused, the snapshot
 * and the settings file keep their earlier state. A writer that refuses chosen paths is passed to
 * the store to produce disk failures. Records differ mainly in sidebar width, so the width found
 * in a file tells which update wrote it.
 */
#include <sys/stat.h>

#include <thread>

#include <gtest/gtest.h>

#include "settings/settings_file.hpp"
#include "settings/settings_store.hpp"
#include "settings_test_support.hpp"

namespace tervane::desktop {
namespace {

using namespace settings_testing;

// Validation accepts widths from 180 to 520, so a test that expects success has to stay in that
// range.
Settings with_width(std::uint32_t width) {
    Settings s;
    s.shell.sidebar_width = width;
    return s;
}

class SettingsStoreTest : public SettingsFolderTest {
protected:
    std::string state_of(const fs::path& file) const { return fs::exists(file) ? slurp(file) : "<none>"; }
};

TEST_F(SettingsStoreTest, TheBackupHoldsThePreviousWrite) {
    SettingsStore store(config_, default_settings(), true);
    EXPECT_TRUE(store.first_run());

    ASSERT_TRUE(apply_settings_update(store, with_width(300)));
    EXPECT_EQ(slurp(settings_json()), write_settings_pretty(with_width(300)));
    EXPECT_FALSE(fs::exists(backup_json()));  // the first write has nothing to keep

    // The mode is narrowed between two updates. The second one must carry it over to the new
    // content, so that a file made private by its user stays private.
    ASSERT_EQ(::chmod(settings_json().c_str(), 0600), 0);
    auto applied = apply_settings_update(store, with_width(400));
    ASSERT_TRUE(applied);
    EXPECT_EQ(*applied, with_width(400));
    EXPECT_EQ(store.snapshot(), with_width(400));
    EXPECT_EQ(slurp(settings_json()), write_settings_pretty(with_width(400)));
    // The backup is one update behind: after 300 and then 400 it holds 300.
    EXPECT_EQ(slurp(backup_json()), write_settings_pretty(with_width(300)));
    struct stat info{};
    ASSERT_EQ(::stat(settings_json().c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(temporaries_in(config_).empty());
    EXPECT_EQ(log_->messages(core::LogLevel::info), std::vector<std::string>(2, "settings updated and persisted"));
}

TEST_F(SettingsStoreTest, ALinkedSettingsFileStaysALinkAndItsFileGetsTheContent) {
    const fs::path shared = root_ / "dotfiles" / "tervane-settings.json";
    fs::create_directories(shared.parent_path());
    fs::create_directories(config_);
    put(shared, write_settings_pretty(with_width(250)));
    // A relative link target is resolved from the folder that holds the link, so the leading ".."
    // starts at config_.
    const fs::path named = fs::path("..") / "dotfiles" / "tervane-settings.json";
    fs::create_symlink(named, settings_json());

    SettingsStore store(config_, with_width(250), false);
    ASSERT_TRUE(apply_settings_update(store, with_width(300)));
    // A second update is needed to see the backup move: it then holds 300 while the linked file
    // holds 310.
    ASSERT_TRUE(apply_settings_update(store, with_width(310)));

    ASSERT_TRUE(fs::is_symlink(settings_json()));
    // The link text itself must be unchanged, not only lead to the same file.
    EXPECT_EQ(fs::read_symlink(settings_json()), named);
    EXPECT_EQ(slurp(shared), write_settings_pretty(with_width(310)));
    // The backup must be a file of its own. A copied link would lead to the shared file and show
    // the newest content.
    EXPECT_FALSE(fs::is_symlink(backup_json()));
    EXPECT_EQ(slurp(backup_json()), write_settings_pretty(with_width(300)));
    EXPECT_TRUE(temporaries_in(config_).empty());
    // Both folders are checked, since a leftover could lie beside the link or beside the file it
    // leads to.
    EXPECT_TRUE(temporaries_in(shared.parent_path()).empty());
}

TEST_F(SettingsStoreTest, ARefusedWriteLeavesStoreAndFilesAsTheyWere) {
    struct Case {
        std::string name;
        std::function<void(FaultyWriter&)> arrange;
        fs::path location;
    };
    // The two cases fail at different steps, and the error names the path of the failing one: the
    // temporary file when it cannot be written, the settings file when the rename is refused.
    const Case cases[] = {
        {"temporary file", [&](FaultyWriter& w) { w.refuse_write.insert(settings_json()); },
         refused_temporary(settings_json())},
        {"final rename", [&](FaultyWriter& w) { w.refuse_replace_to.insert(settings_json()); }, settings_json()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so files from the one before cannot affect it.
        fs::remove_all(config_);
        FaultyWriter writer;
        SettingsStore store(config_, with_width(300), false, writer);
        ASSERT_TRUE(apply_settings_update(store, with_width(300)));
        ASSERT_TRUE(apply_settings_update(store, with_width(310)));
        const std::string file_before = slurp(settings_json());
        // The refusal is set only after two good updates, so there is an existing file and
        // snapshot to preserve. It reaches the store because the store works with this same writer
        // object, which must therefore outlive it.
        c.arrange(writer);

        auto refused = apply_settings_update(store, with_width(320));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, core::ErrorCode::AccessDenied);
        EXPECT_EQ(refused.error().message, "You do not have permission to access this item.");
        EXPECT_EQ(refused.error().location, c.location.string());
        EXPECT_EQ(store.snapshot(), with_width(310));
        EXPECT_EQ(slurp(settings_json()), file_before);
        EXPECT_TRUE(temporaries_in(config_).empty());
    }
}

TEST_F(SettingsStoreTest, AnInvalidRecordIsRefusedBeforeAnythingIsWritten) {
    SettingsStore store(config_, default_settings(), false);
    // Two members are invalid at once: 100 is below the lowest width, and "Dark" differs in case
    // from an allowed theme. The detail lists both, joined by a semicolon, so validation does not
    // stop at the first problem.
    Settings bad = with_width(100);
    bad.appearance.theme = "Dark";
    auto refused = apply_settings_update(store, bad);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, core::ErrorCode::InvalidInput);
    EXPECT_EQ(refused.error().message, "Settings validation failed.");
    EXPECT_EQ(refused.error().detail, R"(appearance.theme must be one of light, dark, system (got "Dark"); )"
                                      "shell.sidebarWidth must be within 180..=520");
    EXPECT_EQ(store.snapshot(), default_settings());
    // The folder is still missing, so neither creating the store nor a refused update makes it.
    EXPECT_FALSE(fs::exists(config_));
}

TEST_F(SettingsStoreTest, AFailedBackupRefreshIsOnlyAWarning) {
    FaultyWriter writer;
    SettingsStore store(config_, default_settings(), false, writer);
    ASSERT_TRUE(apply_settings_update(store, with_width(300)));
    ASSERT_TRUE(apply_settings_update(store, with_width(310)));
    // Each round picks, by pointer to member, which step of the backup refresh fails: writing its
    // temporary file or renaming it into place.
    for (auto refuse : {&FaultyWriter::refuse_write, &FaultyWriter::refuse_replace_to}) {
        // Assigning a fresh value clears the refusal of the previous round while keeping the
        // object that the store uses.
        writer = FaultyWriter{};
        (writer.*refuse).insert(backup_json());
        ASSERT_TRUE(apply_settings_update(store, with_width(320)));
        EXPECT_EQ(slurp(settings_json()), write_settings_pretty(with_width(320)));
        // The backup stays at 300 in both rounds. A working refresh would have moved it to 310 in
        // the first one.
        EXPECT_EQ(slurp(backup_json()), write_settings_pretty(with_width(300)));
        EXPECT_TRUE(temporaries_in(config_).empty());
    }
    EXPECT_EQ(log_->messages(core::LogLevel::warn),
              std::vector<std::string>(2, "could not refresh settings backup copy"));
    EXPECT_NE(log_->field("could not refresh settings backup copy", "e"), "<absent>");
}

TEST_F(SettingsStoreTest, ParallelUpdatesLeaveTheFileEqualToTheStore) {
    constexpr int kWriters = 16;
    constexpr int kRounds = 3;
    SettingsStore store(config_, default_settings(), false);
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::thread> writers;
        writers.reserve(kWriters);
        // Threads only count failures here, and the check follows once all are joined.
        std::atomic<int> failed{0};
        for (int i = 0; i < kWriters; ++i)
            writers.emplace_back([&, i] {
                // Gives each update its own width, from 200 in the first round to 200 + 2 * 16 +
                // 15 = 247 in the last, all within the valid range.
                if (!apply_settings_update(store, with_width(static_cast<std::uint32_t>(200 + round * kWriters + i))))
                    ++failed;
            });
        for (auto& w : writers) w.join();
        EXPECT_EQ(failed.load(), 0);
        auto on_disk = load_settings_text(slurp(settings_json()));
        ASSERT_TRUE(on_disk) << on_disk.error();
        // Which thread finishes last is open, so no fixed width is expected. The file and the
        // snapshot must hold the same winner, which needs saving and publishing to happen as one
        // step per update.
        EXPECT_EQ(*on_disk, store.snapshot());
        // The backup may hold any earlier update, but it must be a complete record and not a mix
        // of two writes.
        EXPECT_TRUE(load_settings_text(slurp(backup_json())));
    }
}

TEST_F(SettingsStoreTest, ASnapshotIsACopy) {
    SettingsStore store(config_, default_settings(), false);
    Settings copy = settings_snapshot(store);
    copy.search.exclusion_patterns.clear();
    // The four default patterns are still in the store after the copy was cleared.
    EXPECT_EQ(store.snapshot().search.exclusion_patterns.size(), 4u);
}

}  // namespace
}  // namespace tervane::desktop
