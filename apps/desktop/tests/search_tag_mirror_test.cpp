// Tags and comments changed through the content store's commands reach the index's rows, so a
// tag: search finds and loses them at once; a rename runs off the command's answer.

#include <filesystem>

#include <gtest/gtest.h>

#include "content/comments.hpp"
#include "content/tag_assignment.hpp"
#include "content/tag_definitions.hpp"
#include "recording_event_sink.hpp"
#include "search/index_worker.hpp"
#include "search/tag_mirror.hpp"
#include "settings/settings_store.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/index_query.hpp"
#include "tervane/search/query.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// The content store, the search service and the mirror between them are wired here as one chain: a
// command on content_ tells mirror_, mirror_ changes the rows behind service_, and sink_ keeps the
// events that come out.
class SearchTagMirrorTest : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        dirs_.config = root() / "app" / "config";
        dirs_.data = root() / "app" / "data";
        settings_ = std::make_shared<SettingsStore>(dirs_.config, default_settings(), false);
        content_ = open_content_store(dirs_.config, {.clock = clock_}).value();
        auto index = search::open_index_store(dirs_.data / "index.db", {.clock = clock_}).value();
        service_ = std::make_shared<SearchService>(dirs_, index, settings_, content_, clock_);
        service_->attach_events(&sink_);
        mirror_ = std::make_shared<SearchIndexMirror>(service_);
        content_->attach_index_sync(mirror_);
        docs_ = root() / "docs";
        fs::create_directories(docs_);
        for (const auto* name : {"a.txt", "b.txt"}) testing::write_file(docs_ / name, name);
        // The files and the location row have to exist before the job runs. The job gives both
        // files their rows, and a later tag change has nothing to reach without one.
        ASSERT_TRUE(search::insert_index_location(*service_->index(), docs_.string(), *clock_));
        run_index_job(*service_, IndexJob{});
    }
    void TearDown() override {
        // content_ is still alive at this point, so it gets the idle sync before the mirror is let
        // go, and the mirror goes before the service it was built on.
        content_->attach_index_sync(idle_content_index_sync());
        mirror_.reset();
        service_.reset();
        StoreTest::TearDown();
    }
    std::vector<std::string> found(const std::string& query) {
        const auto node = search::parse_search_query(query, false).value();
        search::IndexQuery request;
        // A query that parses to nothing becomes a null pointer. Otherwise the pointer reaches
        // into node, which must live until the query has run.
        request.query = node ? &*node : nullptr;
        request.all_indexed = true;
        request.limit = 100;
        // Held here: a loop over a member of the temporary answer would outlive the answer.
        const auto answer = search::run_index_query(*service_->index(), request).value();
        std::vector<std::string> names;
        names.reserve(answer.items.size());
        for (const auto& item : answer.items) names.push_back(item.name);
        return names;
    }
    // Matches the raw payload text, so it depends on JSON without spaces. The sink is never
    // cleared, which makes this a running total: 1 after the first tagging, 2 after the rename.
    std::size_t tags_events() {
        std::size_t count = 0;
        for (const auto& event : sink_.named(kIndexUpdatedEvent))
            if (event.payload.find(R"("kind":"tags")") != std::string::npos) ++count;
        return count;
    }

    core::AppDirectories dirs_;
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1'700'000'000'000);
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<ContentStore> content_;
    std::shared_ptr<SearchService> service_;
    std::shared_ptr<SearchIndexMirror> mirror_;
    fs::path docs_;
    testing::RecordingSink sink_;
};

TEST_F(SearchTagMirrorTest, SetRenamedAndRemovedTagsAreFoundAndLostAtOnce) {
    const auto tag = create_tag(*content_, "Project", "#ff0000").value();
    const std::vector<std::string> a{(docs_ / "a.txt").string()};
    ASSERT_TRUE(set_tags(*content_, *settings_, a, {tag.id}, {}));
    // No wait comes before this search, so the rows must be changed by the time set_tags returns.
    // The lower-case query also has to match the tag Project.
    EXPECT_EQ(found("tag:project"), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(tags_events(), 1u);

    ASSERT_TRUE(update_tag(*content_, tag.id, std::string("Archive"), std::nullopt));
    // Renaming goes on after the command has returned; a search made without this wait could still
    // see the old name.
    mirror_->wait_until_idle();
    EXPECT_TRUE(found("tag:project").empty());
    EXPECT_EQ(found("tag:archive"), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(tags_events(), 2u);

    ASSERT_TRUE(set_comments(*content_, *settings_, {(docs_ / "b.txt").string()}, "remember this"));
    EXPECT_EQ(found("comment:remember"), std::vector<std::string>{"b.txt"});

    ASSERT_TRUE(delete_tag(*content_, tag.id));
    mirror_->wait_until_idle();
    EXPECT_TRUE(found("tag:archive").empty());
    // Deleting the tag must leave the comment on the other file's row alone.
    EXPECT_EQ(found("comment:remember"), std::vector<std::string>{"b.txt"});

    // A path the index does not hold changes nothing and says nothing.
    const auto before = tags_events();
    const auto other = create_tag(*content_, "Other", "#00ff00").value();
    ASSERT_TRUE(set_tags(*content_, *settings_, {(root() / "elsewhere.txt").string()}, {other.id}, {}));
    // The count was taken before the second tag was created, so creating an unused tag must be
    // silent too.
    EXPECT_EQ(tags_events(), before);
}

}  // namespace
}  // namespace tervane::desktop
