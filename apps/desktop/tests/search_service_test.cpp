/*
 * Checks how the search service's index takes its folders from the settings when the application
 * starts. The tests run init_index_locations against a database file in a temporary folder, then
 * read the tables directly to see what it did. Closing and reopening the service over the same
 * file plays the part of a later start, and a row in the meta table tells that start from the
 * first one. Two further tests cover the subset of the settings that search works with and the
 * warning logged after a damaged index has been rebuilt.
 */
#include <gtest/gtest.h>

#include "search/search_service.hpp"
#include "stores_fixture.hpp"
#include "tervane/search/gallery_sources.hpp"
#include "tervane/search/index_locations.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

class SearchServiceTest : public testing::StoreTest {
protected:
    // home and work must exist before a test starts, because folders that are missing on disk are
    // not taken from the settings. HOME is set in a map, so the real environment plays no part.
    void SetUp() override {
        StoreTest::SetUp();
        fs::create_directories(home());
        fs::create_directories(root() / "work");
        environment_.set("HOME", home().string());
        reopen();
    }
    void TearDown() override {
        service_.reset();
        StoreTest::TearDown();
    }
    // The old service is released before the same file is opened again, so two stores do not hold
    // it at once. The tables survive on disk. The service gets no settings or clock of its own;
    // the tests pass them to init_index_locations.
    void reopen() {
        service_.reset();
        auto index = search::open_index_store(root() / "data" / "index.db", {.clock = clock_}).value();
        service_ = std::make_shared<SearchService>(core::AppDirectories{}, index, nullptr, nullptr);
    }
    fs::path home() const { return root() / "home"; }
    Settings settings_with(std::vector<std::string> locations) const {
        Settings settings = default_settings();
        settings.search.indexed_locations = std::move(locations);
        return settings;
    }
    // Reads the table itself rather than asking the service. The sorting makes the result
    // independent of insertion order, and the lock is held until the function returns, so a caller
    // must not already hold it.
    std::vector<std::string> location_paths() {
        auto locked = service_->index()->lock();
        auto select = locked->prepare("SELECT path FROM locations ORDER BY path").value();
        std::vector<std::string> paths;
        while (select.step().value()) paths.push_back(select.column_text(0));
        return paths;
    }
    std::optional<std::string> meta(std::string_view key) {
        auto locked = service_->index()->lock();
        return locked->query_text("SELECT value FROM meta WHERE key = ?1", key).value();
    }

    core::MapEnvironment environment_;
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1000);
    std::shared_ptr<SearchService> service_;
};

TEST_F(SearchServiceTest, FirstStartTakesExistingFoldersFromTheSettingsOnce) {
    // Of the three entries one survives: "Home" is recognised whatever its case and becomes the
    // home folder, the empty string is dropped, and so is the folder that does not exist.
    init_index_locations(*service_, settings_with({"Home", "", (root() / "missing").string()}), environment_, *clock_);
    EXPECT_EQ(location_paths(), std::vector<std::string>{home().string()});
    EXPECT_EQ(meta("locations_initialized"), "1");
    // The first start also sets up a default gallery source, Pictures below the home folder. Its
    // last field is compared with what the disk says at that moment.
    EXPECT_EQ(search::list_gallery_sources(*service_->index()),
              (std::vector<search::GallerySource>{
                  {(home() / "Pictures").string(), "Pictures", true, fs::is_directory(home() / "Pictures")}}));
}

TEST_F(SearchServiceTest, LaterStartsKeepTheTableInStepWithTheSettings) {
    init_index_locations(*service_, settings_with({"home"}), environment_, *clock_);
    {
        // The inner block gives the lock back before reopen() closes the store. The row is tied to
        // the home location by its key; the other columns hold filler, since the test just watches
        // whether the row goes away.
        auto locked = service_->index()->lock();
        ASSERT_TRUE(
            locked->run("INSERT INTO files (location_key, identity_key, path, path_key, name, folder, "
                        "folder_key, kind, indexed_at) VALUES (?1, 'i', 'p', 'k', 'n', 'f', 'fk', 'file', 1)",
                        search::index_path_key(home().string())));
    }
    reopen();
    // An empty list on a later start leaves the table alone.
    init_index_locations(*service_, settings_with({}), environment_, *clock_);
    EXPECT_EQ(location_paths(), std::vector<std::string>{home().string()});

    // A list that is not empty replaces the table's content: work comes in, and home goes out
    // together with its file row.
    init_index_locations(*service_, settings_with({(root() / "work").string()}), environment_, *clock_);
    EXPECT_EQ(location_paths(), std::vector<std::string>{(root() / "work").string()});
    // Taken after the last location_paths() call, which needs the lock for itself.
    auto locked = service_->index()->lock();
    EXPECT_EQ(locked->query_text("SELECT COUNT(*) FROM files").value(), "0");
}

TEST_F(SearchServiceTest, NoHomeFolderMeansNoDefaultGallery) {
    environment_.unset("HOME");
    // Without HOME the entry "home" leads to no folder, so nothing is added. The start still
    // counts as the first one and the marker is written.
    init_index_locations(*service_, settings_with({"home"}), environment_, *clock_);
    EXPECT_TRUE(location_paths().empty());
    EXPECT_TRUE(search::list_gallery_sources(*service_->index()).empty());
    EXPECT_EQ(meta("locations_initialized"), "1");
}

TEST_F(SearchServiceTest, SnapshotTakesTheSearchSubset) {
    Settings settings = settings_with({"home"});
    settings.search.content_indexing = true;
    settings.search.battery_aware = true;
    settings.search.exclusion_patterns = {"*.tmp"};
    // Two of the three true values are set above; the third is not set by this test and comes with
    // the default settings.
    EXPECT_EQ(search_settings_snapshot(settings), (SearchSettingsSnapshot{{"home"}, {"*.tmp"}, true, true, true}));
}

TEST_F(SearchServiceTest, OpeningOutcomeIsLoggedOnce) {
    log_index_open_outcome(*service_->index());
    EXPECT_TRUE(log_->warnings().empty());

    // A block of 4096 letters is no SQLite database. Opening it still succeeds, with a fresh index
    // in its place, and the damage is reported when the outcome is logged.
    testing::write_file(root() / "bad" / "index.db", std::string(4096, 'Z'));
    auto rebuilt = search::open_index_store(root() / "bad" / "index.db", {.clock = clock_}).value();
    log_index_open_outcome(*rebuilt);
    EXPECT_EQ(log_->warning_messages(),
              std::vector<std::string>{"search index database was corrupt and has been rebuilt"});
    EXPECT_EQ(log_->warnings()[0].target, "tervane_desktop_lib::search_service");
}

}  // namespace
}  // namespace tervane::desktop
