// The smart-folder file commands and the recent-search setting, on a search service over a
// temporary index: the default file in the configuration folder, a failed write that keeps the
// old file, imports that fail at the file level, and recording switched off.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "search/recent_search_commands.hpp"
#include "search/search_service.hpp"
#include "search/smart_folder_commands.hpp"
#include "settings/settings_record.hpp"
#include "settings_test_support.hpp"
#include "stores_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened reads
// as an empty string, so a comparison with expected text fails instead of throwing.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SavedSearchesCommands : public testing::StoreTest {
protected:
    // The configuration folder is nested and not created here, so the first export cannot lean on
    // the test having made it. The service shares settings_ and clock_ with the fixture, which
    // lets a test change a setting or know the time of an export.
    void SetUp() override {
        StoreTest::SetUp();
        core::AppDirectories dirs;
        dirs.config = root() / "config" / "nested";
        dirs.data = root() / "data";
        auto index = search::open_index_store(dirs.data / "index.db", {.clock = clock_}).value();
        Settings settings = default_settings();
        settings_ = std::make_shared<SettingsStore>(root() / "settings", settings, false);
        service_ = std::make_shared<SearchService>(dirs, index, settings_, nullptr, clock_);
    }
    // The service is dropped before the base class tears down; as a member it would otherwise
    // outlive that step and still hold the index.
    void TearDown() override {
        service_.reset();
        StoreTest::TearDown();
    }
    fs::path default_file() const { return root() / "config" / "nested" / "saved-searches.json"; }

    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1000);
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<SearchService> service_;
};

TEST_F(SavedSearchesCommands, ExportsToTheConfigFolderAndAFailedWriteKeepsTheOldFile) {
    // Nothing has been saved yet, and an empty export is still written as a complete file.
    auto summary = export_smart_folders(*service_, std::nullopt);
    ASSERT_TRUE(summary) << summary.error().message;
    EXPECT_EQ(summary->path, default_file().string());
    EXPECT_EQ(summary->count, 0u);
    // The time is the manual clock's 1000. The text is compared whole, which fixes the two-space
    // indent and the missing newline at the end.
    EXPECT_EQ(read_file(default_file()), "{\n  \"version\": 1,\n  \"exportedAtMs\": 1000,\n  \"smartFolders\": []\n}");
    // These bits are 0640. They are set by hand so that the later export can be seen to carry them
    // over to the new file.
    constexpr auto kBits = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(default_file(), kBits, fs::perm_options::replace);

    // With a folder saved, a new export would differ from the old one, so finding the file
    // unchanged afterwards proves that the failed write did not touch it.
    ASSERT_TRUE(save_smart_folder(*service_, {.name = "Photos", .query = "kind:image"}));
    settings_testing::FaultyWriter faulty;
    faulty.refuse_replace_to.insert(default_file());
    const std::string before = read_file(default_file());
    // The form that takes a writer lets the final replacement be refused while the rest of the
    // export runs as usual.
    auto refused = write_smart_folder_export(*service_, std::nullopt, faulty);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().location, default_file().string());
    EXPECT_EQ(read_file(default_file()), before);
    // Only the old file is left beside it, no temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(default_file().parent_path()), fs::directory_iterator()), 1);

    summary = export_smart_folders(*service_, std::nullopt);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->count, 1u);
    // Masking with perms::all leaves the nine read, write and execute bits. They are still 0640
    // although the content was replaced.
    EXPECT_EQ(fs::status(default_file()).permissions() & fs::perms::all, kBits);
    EXPECT_EQ(read_file(default_file()).back(), '}');
}

TEST_F(SavedSearchesCommands, ImportsFromAFileOrRefusesItWhole) {
    const auto a = save_smart_folder(*service_, {.name = "a", .query = "x"}).value();
    const fs::path elsewhere = root() / "other.json";
    ASSERT_TRUE(export_smart_folders(*service_, elsewhere.string()));

    auto missing = import_smart_folders(*service_, (root() / "none.json").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(missing.error().location, (root() / "none.json").string());

    // This is well-formed JSON, but its one entry has no fields. It is refused with the same
    // message as text that is not JSON, and no part of it is imported. The temporary stream closes
    // at the end of the statement, so the file is complete before it is read.
    std::ofstream(root() / "bad.json") << "{\"version\":1,\"exportedAtMs\":0,\"smartFolders\":[{}]} ";
    auto bad = import_smart_folders(*service_, (root() / "bad.json").string());
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, search::kSavedSearchesNotJson);

    // The byte E9 followed directly by a quote is not valid UTF-8. The file is refused for it even
    // though the byte sits in a key that the export does not write.
    std::ofstream(root() / "latin1.json") << "{\"version\":1,\"exportedAtMs\":0,\"smartFolders\":[],\"x\":\"\xE9\"}";
    EXPECT_FALSE(import_smart_folders(*service_, (root() / "latin1.json").string()));

    // With the original gone, the single folder found afterwards must be the imported one. It also
    // shows that the refused files left nothing behind.
    ASSERT_TRUE(delete_smart_folder(*service_, a.id).value());
    const auto imported = import_smart_folders(*service_, elsewhere.string()).value();
    EXPECT_EQ(imported.imported, 1u);
    ASSERT_EQ(imported.smart_folders.size(), 1u);
    // Importing gives a new id, even though the old one is free again.
    EXPECT_NE(imported.smart_folders[0].id, a.id);
    EXPECT_EQ(imported.smart_folders[0].name, "a");
}

TEST_F(SavedSearchesCommands, RecordingOffKeepsTheListAsItIs) {
    record_recent_search(*service_, "first");
    // The change is written through the store that the service shares, so it takes effect without
    // reopening anything.
    ASSERT_TRUE(settings_->write([](Settings current) -> core::Result<Settings> {
        current.search.keep_recent_searches = false;
        return current;
    }));
    // With recording off the call is no error: it returns the list as it was, without "second".
    const auto list = record_recent_search(*service_, "second");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].query, "first");
    // Removal still works while recording is off, and it ignores case: "FIRST" removes "first".
    EXPECT_EQ(remove_recent_search(*service_, "FIRST").size(), 0u);
}

}  // namespace
}  // namespace tervane::desktop
