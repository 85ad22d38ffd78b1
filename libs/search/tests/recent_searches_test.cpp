// The recent searches: one entry per query whatever its case and blanks, newest first, at most
// twenty, and stamps that keep rising when the clock goes back.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"

#include "tervane/search/recent_searches.hpp"

namespace tervane::search {
namespace {

// temp_ is declared first and so destroyed last, after store_ has let go of the database inside
// it. The store shares the clock that the tests move by hand.
class RecentSearchesTest : public ::testing::Test {
protected:
    void SetUp() override { store_ = open_index_store(temp_.path() / "index.db", {.clock = clock_}).value(); }
    std::vector<std::string> queries() {
        std::vector<std::string> out;
        for (const auto& row : list_recent_search_rows(*store_)) out.push_back(row.query);
        return out;
    }
    std::optional<std::string> key_of(std::string_view query) {
        auto locked = store_->lock();
        return locked->query_text("SELECT query_key FROM recent_searches WHERE query = ?1", query).value();
    }

    tervane::test_support::TempDir temp_{"tervane-recents"};
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1000);
    std::shared_ptr<IndexStore> store_;
};

TEST_F(RecentSearchesTest, OneEntryPerFoldedQueryNewestFirst) {
    // No line of this test moves the clock, so the newest-first order cannot come from the time
    // alone.
    record_recent_search_row(*store_, "  Tax report ", *clock_);
    EXPECT_EQ(key_of("Tax report"), "tax report");
    record_recent_search_row(*store_, "other", *clock_);
    // This spelling has the same key as the first entry, so it takes that entry over, replaces its
    // text and moves it to the front.
    record_recent_search_row(*store_, "tax REPORT", *clock_);
    EXPECT_EQ(queries(), (std::vector<std::string>{"tax REPORT", "other"}));
    // Full lower-casing, beyond ASCII.
    record_recent_search_row(*store_, "\xC3\x89T\xC3\x89", *clock_);
    // Case is lowered but the accents stay: É becomes é, not e.
    EXPECT_EQ(key_of("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
    // Nothing is left of this query after trimming, so no entry is added and the count stays at 3.
    record_recent_search_row(*store_, " \t ", *clock_);
    EXPECT_EQ(queries().size(), 3u);

    // Removal goes by the key too, so case and outer blanks need not match.
    remove_recent_search_row(*store_, " TAX report");
    remove_recent_search_row(*store_, "not listed");
    EXPECT_EQ(queries(), (std::vector<std::string>{"\xC3\x89T\xC3\x89", "other"}));
    clear_recent_search_rows(*store_);
    EXPECT_TRUE(queries().empty());
}

TEST_F(RecentSearchesTest, TheTwentyFirstDropsTheOldestAndStampsNeverGoBack) {
    for (int i = 0; i < 21; ++i) {
        clock_->advance_ms(10);
        record_recent_search_row(*store_, "q" + std::to_string(i), *clock_);
    }
    auto rows = list_recent_search_rows(*store_);
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.front().query, "q20");
    EXPECT_EQ(rows.back().query, "q1");
    {
        auto locked = store_->lock();
        // Counting in the table shows that the dropped row is deleted, not just left out of the
        // listing.
        EXPECT_EQ(locked->query_text("SELECT COUNT(*) FROM recent_searches").value(), "20");
    }
    const std::int64_t newest = rows.front().searched_at_ms;
    clock_->set(5);
    record_recent_search_row(*store_, "q3", *clock_);
    rows = list_recent_search_rows(*store_);
    EXPECT_EQ(rows.front().query, "q3");
    // With the clock back at 5 the stamp is one above the newest, which keeps q3 in front.
    EXPECT_EQ(rows.front().searched_at_ms, newest + 1);
    // At the top of the range the stamp stays there rather than wrapping.
    {
        auto locked = store_->lock();
        ASSERT_TRUE(locked->run("UPDATE recent_searches SET searched_at = 9223372036854775807 WHERE query = 'q3'"));
    }
    record_recent_search_row(*store_, "last", *clock_);
    // q3 and the new entry now share the highest stamp, so the value is checked and not which of
    // them comes first.
    EXPECT_EQ(list_recent_search_rows(*store_).front().searched_at_ms, std::numeric_limits<std::int64_t>::max());
}

}  // namespace
}  // namespace tervane::search
