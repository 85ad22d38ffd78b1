// The gallery's choice between the index and a walk: a source inside an indexed location is
// answered from the index, another one by walking it, and a file that both reach comes once,
// from the earlier source.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/gallery_commands.hpp"
#include "search/search_service.hpp"
#include "stores_fixture.hpp"
#include "tervane/search/gallery_sources.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/root_scan.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Holds an index, a manual clock and a service that shares both, with HOME inside the test's own
// root so that the default Pictures source resolves there.
class GalleryCollect : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        environment_.set("HOME", (root() / "home").string());
        index_ = search::open_index_store(root() / "data" / "index.db", {.clock = clock_}).value();
        service_ = std::make_shared<SearchService>(core::AppDirectories{}, index_, nullptr, nullptr, clock_);
    }
    void TearDown() override {
        service_.reset();
        StoreTest::TearDown();
    }
    fs::path pictures() const { return root() / "home" / "Pictures"; }
    // Registers the folder as an index location, scans it, and marks it as indexed. A failed
    // assertion returns from this helper only; the calling test carries on.
    void index_folder(const fs::path& folder) {
        ASSERT_TRUE(search::insert_index_location(*index_, folder.string(), *clock_));
        search::RootScanOptions options;
        options.root = folder.string();
        options.location_key = search::index_path_key(folder.string());
        search::RootScanHooks hooks;
        // Supplies minimal details without opening the file; only flags_known is set.
        hooks.details = search::details_per_entry([](const std::string&, const search::LiveFileInfo&, bool) {
            search::IndexFileDetails details;
            details.flags_known = true;
            return details;
        });
        (void)search::scan_index_root(*index_, options, hooks, *clock_);
        // The lock is taken after the scan has returned. The update has no WHERE clause, so it
        // stamps every location in the store.
        auto locked = index_->lock();
        ASSERT_TRUE(locked->run("UPDATE locations SET last_indexed_at = 1"));
    }

    core::MapEnvironment environment_;
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1'700'000'000'000);
    std::shared_ptr<search::IndexStore> index_;
    std::shared_ptr<SearchService> service_;
};

TEST_F(GalleryCollect, IndexedSourcesComeFromTheIndexAndEachFileOnce) {
    const fs::path walked = root() / "walked";
    // Of the two files here only the image may appear in the result; the text file is filtered
    // out.
    testing::write_file(pictures() / "in-index.jpg", "x");
    testing::write_file(pictures() / "notes.txt", "x");
    testing::write_file(walked / "walked.png", "x");
    index_folder(pictures());
    ASSERT_EQ(get_gallery_sources(*service_, environment_).size(), 1u);  // the default Pictures source
    ASSERT_TRUE(search::add_gallery_source_row(*index_, walked.string(), *clock_));
    // A later source that holds the indexed one again adds nothing twice.
    ASSERT_TRUE(search::add_gallery_source_row(*index_, root().string(), *clock_));

    // The sources are Pictures, walked and the root that contains them both. The root reaches both
    // images again, yet in-index.jpg must keep indexed = true from the earlier source, and
    // walked.png is found by walking.
    const auto result = collect_gallery_items(*service_, environment_, GalleryRequest{}).value();
    ASSERT_EQ(result.sources.size(), 3u);
    std::vector<std::pair<std::string, bool>> seen;
    seen.reserve(result.items.size());
    for (const auto& item : result.items) seen.emplace_back(item.name, item.indexed);
    // Sorted because this test checks which items come back, not their order.
    std::ranges::sort(seen);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"in-index.jpg", true}, {"walked.png", false}}));
    // The total is counted after repeats are dropped: 2, although the images are reached four
    // times.
    EXPECT_EQ(result.total, 2u);
}

}  // namespace
}  // namespace tervane::desktop
