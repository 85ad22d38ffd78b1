/*
 * Checks that tag changes made directly in the index keep each row's JSON tag list correct, and
 * that a single-row update also reaches the full-text table. Rows are seeded as index records,
 * changed by a rename or an update, then read back in plain SQL. Tests that run their own SQL hold
 * the store's lock in a small block, so it is released before the next store call.
 */
#include "tervane/search/tag_mirror.hpp"

#include <gtest/gtest.h>

#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::search {
namespace {

class TagMirrorTest : public ::testing::Test {
protected:
    void SetUp() override { store_ = open_index_store(temp_.path() / "index.db", {.clock = clock_}).value(); }
    // The path doubles as identity key, so files with different paths never share one.
    void add(const std::string& path, std::vector<std::string> tags) {
        IndexFileRecord record;
        record.path = path;
        record.name = path_file_name(path);
        record.folder = path_parent_folder(path);
        record.identity_key = path;
        record.kind = "text";
        record.tags = std::move(tags);
        ASSERT_TRUE(write_index_batch(*store_, {record}, *clock_));
    }
    std::string tags_of(const std::string& path) {
        auto locked = store_->lock();
        return locked->query_text("SELECT tags_json FROM files WHERE path = ?1", path).value().value_or("<none>");
    }
    // The double quotes make the term a full-text string instead of query syntax. The count comes
    // back as text, hence the comparison with "0".
    std::string fts_tags_matching(const std::string& term) {
        auto locked = store_->lock();
        return locked->query_text("SELECT COUNT(*) FROM files_fts WHERE tags MATCH ?1", "\"" + term + "\"")
            .value()
            .value_or("0");
    }

    test_support::TempDir temp_{"tervane-tag-mirror"};
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1'000);
    std::shared_ptr<IndexStore> store_;
};

TEST_F(TagMirrorTest, RenameReplacesExactElementsInPlace) {
    add("/d/a.txt", {"x", "Work", "y"});
    add("/d/b.txt", {"work", "Workshop", "my_Work"});
    add("/d/c.txt", {"q\"uo\\te", "Work"});
    {
        // Replaces the list with an object that still contains the text "Work". The rename must
        // neither change nor count this row.
        auto locked = store_->lock();
        ASSERT_TRUE(locked->run("UPDATE files SET tags_json = '{\"Work\":1}' WHERE path = '/d/b.txt'"));
    }
    add("/d/e.txt", {"Workshop"});
    // Only a.txt and c.txt hold the exact element; "Workshop" merely contains it.
    EXPECT_EQ(rename_tag_in_rows(*store_, "Work", "Job"), 2u);
    EXPECT_EQ(tags_of("/d/a.txt"), R"(["x","Job","y"])");
    EXPECT_EQ(tags_of("/d/b.txt"), R"({"Work":1})");
    EXPECT_EQ(tags_of("/d/c.txt"), R"(["q\"uo\\te","Job"])");
    EXPECT_EQ(tags_of("/d/e.txt"), R"(["Workshop"])");

    // A name holding a quote and a backslash is found through its JSON form.
    EXPECT_EQ(rename_tag_in_rows(*store_, "q\"uo\\te", "plain"), 1u);
    EXPECT_EQ(tags_of("/d/c.txt"), R"(["plain","Job"])");
    EXPECT_EQ(parse_tags_json(tags_of("/d/c.txt")).value(), (std::vector<std::string>{"plain", "Job"}));
    EXPECT_EQ(rename_tag_in_rows(*store_, "absent", "other"), 0u);
}

TEST_F(TagMirrorTest, UpdateRewritesOneRowAndItsFullTextRow) {
    add("/d/a.txt", {"old"});
    EXPECT_TRUE(update_index_tags_comment(*store_, "/d/a.txt", {"new\"one"}, "a note"));
    EXPECT_EQ(tags_of("/d/a.txt"), R"(["new\"one"])");
    // The old term must leave the full-text row too, or searches would still find the file by a
    // removed tag.
    EXPECT_EQ(fts_tags_matching("old"), "0");
    EXPECT_TRUE(update_index_tags_comment(*store_, "/d/a.txt", {}, ""));
    EXPECT_EQ(tags_of("/d/a.txt"), "[]");
    {
        auto locked = store_->lock();
        EXPECT_EQ(locked->query_text("SELECT comment FROM files").value(), "");
    }
    // An unknown path gives a false result and creates no row, as the path list below shows.
    EXPECT_FALSE(update_index_tags_comment(*store_, "/d/none.txt", {"x"}, ""));
    EXPECT_EQ(indexed_paths(*store_), std::vector<std::string>{"/d/a.txt"});
}

}  // namespace
}  // namespace tervane::search
