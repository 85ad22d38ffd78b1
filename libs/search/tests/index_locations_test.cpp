#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"

#include "tervane/core/json.hpp"
#include "tervane/search/gallery_sources.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"

namespace tervane::search {
namespace {

namespace fs = std::filesystem;

class IndexLocationsTest : public ::testing::Test {
protected:
    void SetUp() override { store_ = open_index_store(dir_ / "index.db", {.clock = clock_}).value(); }
    void TearDown() override { store_.reset(); }
    std::string location_count() {
        auto locked = store_->lock();
        return locked.db().query_text("SELECT COUNT(*) FROM locations").value().value_or("");
    }

    tervane::test_support::TempDir temp_{"tervane-locations"};
    fs::path dir_ = temp_.path();
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(5000);
    std::shared_ptr<IndexStore> store_;
};

TEST(IndexPathKey, NormalisesTextWithoutFoldingCase) {
    struct Case {
        std::string_view path, key;
    };
    constexpr Case cases[] = {
        {"/home/ana/Pictures", "/home/ana/Pictures"},
        {"/home/ana/Pictures/", "/home/ana/Pictures"},
        {"/home//ana//Pictures", "/home/ana/Pictures"},
        {"/home/ana/pictures", "/home/ana/pictures"},
        {"/", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(index_path_key(c.path), c.key) << c.path;
    EXPECT_EQ(folder_label("/home/ana/Pictures/"), "Pictures");
    EXPECT_EQ(folder_label("/"), "/");
}

TEST_F(IndexLocationsTest, InsertsOncePerKeyAndReadsItsStatus) {
    const fs::path docs = dir_ / "docs";
    fs::create_directories(docs);
    auto first = insert_index_location(*store_, "  " + docs.string() + " ", *clock_).value();
    EXPECT_EQ(first, (IndexLocation{docs.string(), "docs", true, "never", 0, std::nullopt, std::nullopt, true}));
    EXPECT_EQ(core::json::to_compact(first), "{\"path\":\"" + docs.string() +
                                                 "\",\"label\":\"docs\",\"enabled\":true,\"status\":\"never\","
                                                 "\"fileCount\":0,\"lastIndexedMs\":null,\"lastError\":null,"
                                                 "\"exists\":true}");
    clock_->advance_ms(10);
    // The same folder written differently is the same location.
    EXPECT_EQ(insert_index_location(*store_, docs.string() + "/", *clock_).value(), first);
    // Names differing only in case are different folders on this host; a missing one is offline.
    EXPECT_EQ(insert_index_location(*store_, (dir_ / "Docs").string(), *clock_).value().status, "offline");
    EXPECT_EQ(location_count(), "2");

    for (const auto* blank : {"", " \t "}) {
        auto empty = insert_index_location(*store_, blank, *clock_);
        ASSERT_FALSE(empty);
        EXPECT_EQ(empty.error().message, "A folder path is required.");
    }
    EXPECT_EQ(location_count(), "2");
}

TEST_F(IndexLocationsTest, StatusFollowsTheFolderTheFlagAndTheLastScan) {
    const fs::path a = dir_ / "a", b = dir_ / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    ASSERT_TRUE(insert_index_location(*store_, b.string(), *clock_));
    clock_->advance_ms(1);
    ASSERT_TRUE(insert_index_location(*store_, a.string(), *clock_));
    {
        auto locked = store_->lock();
        ASSERT_TRUE(locked->run("UPDATE locations SET last_indexed_at = 77 WHERE path = ?1", a.string()));
        ASSERT_TRUE(locked->run("UPDATE locations SET last_indexed_at = 77, enabled = 0 WHERE path = ?1", b.string()));
    }
    set_location_error(*store_, a.string(), "Folder is not available.");
    auto listed = list_index_locations(*store_);
    ASSERT_EQ(listed.size(), 2u);
    // In the order they were added, not by path.
    EXPECT_EQ(listed[0].path, b.string());
    EXPECT_EQ(listed[0].status, "disabled");
    EXPECT_EQ(listed[1].status, "indexed");
    EXPECT_EQ(listed[1].last_indexed_ms, 77);
    EXPECT_EQ(listed[1].last_error, "Folder is not available.");
    set_location_error(*store_, a.string(), std::nullopt);
    fs::remove(a);
    auto gone = read_location_status(*store_, a.string()).value();
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, "offline");
    EXPECT_FALSE(gone->exists);
    EXPECT_EQ(gone->last_error, std::nullopt);
    EXPECT_EQ(read_location_status(*store_, (dir_ / "none").string()).value(), std::nullopt);
}

TEST_F(IndexLocationsTest, RemovingALocationTakesOnlyItsOwnRows) {
    const fs::path root = dir_ / "root";
    fs::create_directories(root / "inner");
    ASSERT_TRUE(insert_index_location(*store_, root.string(), *clock_));
    ASSERT_TRUE(insert_index_location(*store_, (root / "inner").string(), *clock_));
    const auto record = [](std::string location, const fs::path& path) {
        IndexFileRecord r;
        r.location_key = std::move(location);
        r.path = path.string();
        r.identity_key = r.path;
        r.name = path.filename().string();
        r.folder = path.parent_path().string();
        r.kind = "text";
        return r;
    };
    ASSERT_TRUE(write_index_batch(*store_,
                                  {record(index_path_key(root.string()), root / "a.txt"),
                                   record(index_path_key((root / "inner").string()), root / "inner" / "b.txt")},
                                  *clock_));
    EXPECT_EQ(read_location_status(*store_, root.string()).value()->file_count, 1u);
    const auto uncounted = read_location_status(*store_, root.string(), LocationFileCount::skipped).value();
    EXPECT_EQ(uncounted->file_count, 0u);
    EXPECT_EQ(uncounted->status, kLocationNever);
    EXPECT_EQ(count_index_rows(*store_), (IndexRowCounts{2, 0, 2}));

    ASSERT_TRUE(delete_index_location(*store_, root.string() + "/"));
    ASSERT_TRUE(delete_index_location(*store_, root.string()));  // no row: nothing changes
    EXPECT_EQ(list_location_paths(*store_), std::vector<std::string>{(root / "inner").string()});
    auto locked = store_->lock();
    EXPECT_EQ(locked->query_text("SELECT path FROM files").value(), (root / "inner" / "b.txt").string());
    ASSERT_TRUE(store_->fts_available());
    EXPECT_EQ(locked->query_text("SELECT COUNT(*) FROM files_fts").value(), "1");
}

TEST(PathInEnabledRoots, NeedsAnEnabledLocationIndexedAtLeastOnce) {
    const auto location = [](std::string path, bool enabled, std::optional<std::int64_t> indexed) {
        IndexLocation l;
        l.path = std::move(path);
        l.enabled = enabled;
        l.last_indexed_ms = indexed;
        return l;
    };
    const std::vector<IndexLocation> locations = {location("/srv/never", true, std::nullopt),
                                                  location("/srv/off", false, 5), location("/srv/docs", true, 5)};
    struct Case {
        std::string_view path;
        bool inside;
    };
    constexpr Case cases[] = {
        {"/srv/docs", true},    {"/srv/docs/", true},  {"/srv/docs//a/b", true},
        {"/srv/Docs/a", false}, {"/srv/docsx", false}, {"/srv/never/x", false},
        {"/srv/off/x", false},  {"/srv", false},       {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(path_in_enabled_roots(locations, c.path), c.inside) << c.path;
    // The root is its own prefix: it covers its whole tree.
    EXPECT_TRUE(path_in_enabled_roots({location("/", true, 5)}, "/srv/docsx"));
}

TEST_F(IndexLocationsTest, DefaultGallerySourceIsAddedOnce) {
    EXPECT_TRUE(list_gallery_sources(*store_).empty());
    ensure_default_gallery_source(*store_, "/home/ana/Pictures", *clock_);
    ensure_default_gallery_source(*store_, "/home/ana/Pictures/", *clock_);
    EXPECT_EQ(list_gallery_sources(*store_),
              (std::vector<GallerySource>{{"/home/ana/Pictures", "Pictures", true, false}}));
}

}  // namespace
}  // namespace tervane::search
