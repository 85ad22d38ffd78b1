#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tervane/search/live_search.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::search {
namespace {

namespace fs = std::filesystem;

class LiveSearchTest : public ::testing::Test {
protected:
    fs::path touch(const fs::path& relative, std::string_view data = "x") {
        const fs::path full = root_ / relative;
        fs::create_directories(full.parent_path());
        std::ofstream(full) << data;
        return full;
    }
    LiveScanResult scan(std::string_view text, std::vector<ScopeRoot> roots, std::uint64_t cap = 0) {
        query_ = parse_search_query(text, false).value();
        request_.roots = std::move(roots);
        request_.cap = cap;
        return live_search_scan(query_ ? &*query_ : nullptr, request_, 0, 0, hooks_, clock_);
    }
    static std::string names(const LiveScanResult& result) {
        std::string out;
        for (const auto& item : result.items) out += item.name + " ";
        return out;
    }

    test_support::TempDir temp_{"tervane-live"};
    fs::path root_ = temp_.path();
    std::optional<QueryNode> query_;
    LiveScanRequest request_;
    LiveScanHooks hooks_;
    core::ManualClock clock_{0};
};

TEST_F(LiveSearchTest, WalksWithoutFollowingLinksAndListsFifosUnopened) {
    touch("a/report.txt", "12345");
    touch("a/b/report.md");
    touch("a/.git/report.txt");
    fs::create_directory_symlink(root_ / "a", root_ / "a/b/loop");
    fs::create_symlink(root_ / "a/report.txt", root_ / "a/report-link.txt");
    ASSERT_EQ(mkfifo((root_ / "a/report.fifo").c_str(), 0600), 0);
    auto result = scan("report", {{(root_ / "a").string(), true}});
    EXPECT_EQ(names(result), "report.fifo report.md report.txt ");
    EXPECT_EQ(result.scanned, 4u) << "report.txt, b, report.md and the FIFO";
    EXPECT_FALSE(result.cancelled);
    const auto& txt = result.items[2];
    EXPECT_EQ(txt.size, 5u);
    EXPECT_EQ(txt.folder, (root_ / "a").string());
    EXPECT_EQ(txt.extension, "txt");
    EXPECT_EQ(txt.kind, "text");
    EXPECT_TRUE(txt.modified_ms.has_value());
    EXPECT_EQ(txt.taken_ms, txt.modified_ms);
    EXPECT_FALSE(txt.indexed);
    EXPECT_EQ(result.items[0].size, 0u);
    // A query that tests sizes reads every entry's information, not only a match's.
    EXPECT_EQ(names(scan("report size:>3", {{(root_ / "a").string(), true}})), "report.txt ");

    request_.include_hidden = true;
    EXPECT_EQ(names(scan("report", {{(root_ / "a").string(), false}, {(root_ / "a").string(), true}})),
              "report.fifo report.md report.txt report.txt ");
    EXPECT_TRUE(scan("report", {{(root_ / "a/report.txt").string(), true}}).items.empty()) << "a file root";
}

TEST_F(LiveSearchTest, ListsFoldersDownToDepthSixtyFour) {
    fs::path deep = root_ / "r";
    for (int level = 1; level <= 70; ++level) deep /= "d" + std::to_string(level);
    fs::create_directories(deep);
    auto result = scan("kind:folder", {{(root_ / "r").string(), true}});
    EXPECT_EQ(result.matched, 65u) << "d1 (depth 0's entry) to d65 (listed from depth 64)";
    result = scan("kind:folder", {{(root_ / "r").string(), false}});
    EXPECT_EQ(result.matched, 1u);
}

TEST_F(LiveSearchTest, CapsStopsEarlyAndCancels) {
    for (int folder = 0; folder < 10; ++folder)
        for (int file = 0; file < 20; ++file) touch(fmt::format("t/f{}/n{:02}.txt", folder, file));
    auto capped = scan("txt", {{(root_ / "t").string(), true}}, 10);
    EXPECT_EQ(capped.items.size(), 10u);
    EXPECT_GT(capped.matched, 40u);
    EXPECT_LT(capped.matched, 200u) << "the walk ended early";

    int asked = 0;
    std::vector<LiveScanProgress> reports;
    hooks_.should_stop = [&] { return ++asked > 30; };
    hooks_.report_progress = [&](const LiveScanProgress& p) { reports.push_back(p); };
    auto cancelled = scan("txt", {{(root_ / "t").string(), true}});
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_GT(cancelled.items.size(), 0u);
    EXPECT_LT(cancelled.items.size(), 200u);
    ASSERT_EQ(reports.size(), 1u) << "the clock stands still: only the first folder reports";
    EXPECT_EQ(reports[0].current_path, (root_ / "t").string());

    hooks_.should_stop = [] { return true; };
    reports.clear();
    auto stopped = scan("txt", {{(root_ / "t").string(), true}});
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.items.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(LiveSearchTest, ExclusionPatterns) {
    struct Case {
        std::string_view path, name, pattern;
        bool excluded;
    } cases[] = {
        {"C:\\x\\Node_Modules", "Node_Modules", "node_modules", true},
        {"C:\\Temp", "Temp", "C:\\Temp", true},
        {"C:\\Temp\\a", "a", "c:/temp/", true},
        {"C:\\Temporary", "Temporary", "C:\\Temp", false},
        {"C:\\Temp\\a.log", "a.log", "C:\\Temp\\*.log", true},
        {"C:\\Temp\\sub\\b.log", "b.log", "C:\\Temp\\*.log", true},
        {"C:\\Temp\\a.txt", "a.txt", "C:\\Temp\\*.log", false},
        {"/home/me/x.tmp", "x.tmp", "  ", false},
        {"/home/me/x.tmp", "x.tmp", "*.TMP", true},
        {"/home/me/ab", "ab", "a?", true},
        {"/home/me/abc", "abc", "a?", false},
        {"/home/me/ÉTÉ.txt", "ÉTÉ.txt", "été?TXT", true},
        {"/home/me/Straße", "Straße", "STRASSE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_excluded(c.path, c.name, {std::string(c.pattern)}), c.excluded) << c.path << " " << c.pattern;
    EXPECT_TRUE(wildcard_match("", ""));
    EXPECT_FALSE(wildcard_match("", "a"));
    EXPECT_TRUE(wildcard_match("a**", "a"));
    EXPECT_TRUE(wildcard_match("*b*c", "abxbc"));

    touch("e/node_modules/deep/hit.txt");
    touch("e/hit.txt");
    request_.excluded_paths = {"NODE_MODULES"};
    EXPECT_EQ(names(scan("hit", {{(root_ / "e").string(), true}})), "hit.txt ");
}

}  // namespace
}  // namespace tervane::search
