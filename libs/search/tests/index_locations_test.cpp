#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"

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

TEST_F(IndexLocationsTest, InsertsOncePerKey) {
    auto first = insert_index_location(*store_, "/srv/docs", *clock_).value();
    EXPECT_EQ(first, (IndexLocation{"/srv/docs", "docs", true, 5000}));
    clock_->advance_ms(10);
    // The same folder written differently is the same location.
    EXPECT_EQ(insert_index_location(*store_, "/srv/docs/", *clock_).value(), first);
    // Names differing only in case are different folders on this host.
    EXPECT_TRUE(insert_index_location(*store_, "/srv/Docs", *clock_));
    EXPECT_EQ(location_count(), "2");

    auto empty = insert_index_location(*store_, "", *clock_);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "A folder path is required.");
}

TEST_F(IndexLocationsTest, DefaultGallerySourceIsAddedOnce) {
    EXPECT_TRUE(list_gallery_sources(*store_).empty());
    ensure_default_gallery_source(*store_, "/home/ana/Pictures", *clock_);
    ensure_default_gallery_source(*store_, "/home/ana/Pictures/", *clock_);
    EXPECT_EQ(list_gallery_sources(*store_), (std::vector<GallerySource>{{"/home/ana/Pictures", "Pictures", true}}));
}

}  // namespace
}  // namespace tervane::search
