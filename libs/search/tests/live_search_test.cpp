/*
 * Runs the live search over real folder trees made in a temporary directory, and compares names,
 * counts, progress reports and cancellation. The cases share one helper, scan, which parses a
 * query text, sets roots and cap, and hands the fixture's request, hooks and clock to
 * live_search_scan. Whatever else a test puts into request_ or hooks_, such as include_hidden or a
 * lookup, stays in force for its later scans until replaced. One test also checks the exclusion
 * patterns and the wildcard matcher as plain functions, without touching files.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>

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
    LiveScanResult scan(std::string_view text, std::vector<ScopeRoot> roots, std::uint64_t cap = 0,
                        std::size_t readers = kLiveReadingThreads) {
        // The parsed tree is kept in the fixture because the scan gets only a pointer to it; a
        // text that parses to no query gives a null pointer.
        query_ = parse_search_query(text, false).value();
        request_.roots = std::move(roots);
        request_.cap = cap;
        return live_search_scan(query_ ? &*query_ : nullptr, request_, 0, 0, hooks_, *clock_in_use_, readers);
    }
    static std::string sorted_names(const LiveScanResult& result) {
        std::vector<std::string> names;
        names.reserve(result.items.size());
        for (const auto& item : result.items) names.push_back(item.name);
        std::ranges::sort(names);
        std::string out;
        for (const auto& name : names) out += name + " ";
        return out;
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
    // Points at a clock that stands still unless a test puts another one in its place; that clock
    // must outlive the scans.
    const core::Clock* clock_in_use_ = &clock_;
};

// Every look at the monotonic clock is a progress interval later, so every folder reports.
class SteppingClock final : public core::Clock {
public:
    std::int64_t now_epoch_ms() const override { return 0; }
    std::chrono::steady_clock::time_point monotonic_now() const override {
        ms_ += kLiveProgressInterval.count();
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms_));
    }
    std::int32_t utc_offset_seconds(std::int64_t) const override { return 0; }

private:
    mutable std::int64_t ms_ = 0;
};

TEST_F(LiveSearchTest, WalksWithoutFollowingLinksAndListsFifosUnopened) {
    touch("a/report.txt", "12345");
    touch("a/b/report.md");
    touch("a/.git/report.txt");
    fs::create_directory_symlink(root_ / "a", root_ / "a/b/loop");
    fs::create_symlink(root_ / "a/report.txt", root_ / "a/report-link.txt");
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a walk
    // that opened this one could hang the test.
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
    // The same folder is given twice, flat and then with its subfolders, yet each file appears
    // once. The second report.txt is the one in .git, now that hidden entries are included.
    EXPECT_EQ(names(scan("report", {{(root_ / "a").string(), false}, {(root_ / "a").string(), true}})),
              "report.fifo report.md report.txt report.txt ");
    EXPECT_TRUE(scan("report", {{(root_ / "a/report.txt").string(), true}}).items.empty()) << "a file root";
}

TEST_F(LiveSearchTest, ListsFoldersDownToDepthSixtyFour) {
    fs::path deep = root_ / "r";
    // Builds r/d1/d2 and on to d70, five levels more than the walk is expected to list.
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
    // 200 files match. Only ten rows are kept, but matched goes on counting after that, which is
    // why it can pass 40 before the walk ends.
    auto capped = scan("txt", {{(root_ / "t").string(), true}}, 10);
    EXPECT_EQ(capped.items.size(), 10u);
    EXPECT_GT(capped.matched, 40u);
    EXPECT_LT(capped.matched, 200u) << "the walk ended early";

    int asked = 0;
    std::vector<LiveScanProgress> reports;
    // Says stop from the 31st question on, which falls after some files have been found and before
    // all 200 are.
    hooks_.should_stop = [&] { return ++asked > 30; };
    hooks_.report_progress = [&](const LiveScanProgress& p) { reports.push_back(p); };
    auto cancelled = scan("txt", {{(root_ / "t").string(), true}});
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_GT(cancelled.items.size(), 0u);
    EXPECT_LT(cancelled.items.size(), 200u);
    ASSERT_EQ(reports.size(), 1u) << "the clock stands still: only the first folder reports";
    EXPECT_EQ(reports[0].current_path, (root_ / "t").string());

    // Stopping at the first question leaves nothing at all: no row and no report, not even for the
    // root.
    hooks_.should_stop = [] { return true; };
    reports.clear();
    auto stopped = scan("txt", {{(root_ / "t").string(), true}});
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.items.empty());
    EXPECT_TRUE(reports.empty());
}

// A walk with helpers reading folders ahead answers what one reader answers: the rows in the same
// order, the same counts, limits, progress and cancellation.
TEST_F(LiveSearchTest, ReadingFoldersAtOnceAnswersAsOneReader) {
    for (int folder = 0; folder < 6; ++folder) {
        for (int file = 0; file < 30; ++file) touch(fmt::format("w/f{}/n{:02}.txt", folder, file));
        touch(fmt::format("w/f{}/deep/er/n{}.md", folder, folder));
    }
    touch("w/.hidden/n1.txt");
    touch("w/f2/node_modules/n1.txt");
    fs::create_directory_symlink(root_ / "w", root_ / "w/f3/loop");
    SteppingClock stepping;
    // With this clock each folder read sends a report, so the reports also show the order of the
    // walk.
    clock_in_use_ = &stepping;
    const std::string w = (root_ / "w").string(), f1 = (root_ / "w/f1").string();
    struct Case {
        std::string_view query;
        std::vector<ScopeRoot> roots;
        std::uint64_t cap = 0;
        bool hidden = false;
        std::vector<std::string> excluded;
        std::size_t stop_after_reports = 0;  // 0: never stopped
    };
    // The cases cover no limit, two caps, hidden folders, an exclusion, overlapping roots, and
    // stops after the fourth and the first report.
    const Case cases[] = {
        {"txt", {{w, true}}, 0, false, {}, 0},
        {"txt", {{w, true}}, 10, false, {}, 0},
        {"n0 OR deep", {{w, true}}, 3, false, {}, 0},
        {"kind:folder", {{w, true}}, 0, true, {}, 0},
        {"n1", {{w, true}}, 0, false, {"node_modules"}, 0},
        {"n1 -md", {{f1, false}, {w, true}}, 0, false, {}, 0},
        {"txt", {{w, true}}, 0, false, {}, 4},
        {"txt", {{w, true}}, 0, false, {}, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> answers;
        for (const std::size_t readers : {1u, 2u, 4u, 8u}) {
            request_.include_hidden = c.hidden;
            request_.excluded_paths = c.excluded;
            // Collects reports, then paths, then totals in one text, so a change in order shows up
            // as well as a change in number.
            std::string said;
            std::size_t reports = 0;
            hooks_.report_progress = [&](const LiveScanProgress& p) {
                ++reports;
                said += fmt::format("{} {} {}\n", p.current_path, p.scanned, p.matched);
            };
            // The stop hangs on the number of reports, not on how often the hook is asked, so it
            // falls at the same point of the walk for each number of readers.
            hooks_.should_stop = [&] { return c.stop_after_reports != 0 && reports >= c.stop_after_reports; };
            const auto result = scan(c.query, c.roots, c.cap, readers);
            for (const auto& item : result.items) said += item.path + "\n";
            said += fmt::format("{} {} {}", result.scanned, result.matched, result.cancelled);
            answers.push_back(said);
        }
        for (const auto& answer : answers) EXPECT_EQ(answer, answers.front()) << c.query;
    }
}

TEST_F(LiveSearchTest, AFolderThatVanishesBeforeItIsReadIsSkipped) {
    for (const std::size_t readers : {1u, 4u}) {
        // The round before has removed v/gone, so the tree is built afresh.
        fs::remove_all(root_ / "v");
        touch("v/trigger.txt");
        touch("v/gone/lost.txt");
        touch("v/kept/found.txt");
        std::once_flag removed;
        hooks_.lookup = [&](std::string_view path) {
            // Removes the folder once its parent has been listed, since trigger.txt has to be seen
            // first. call_once keeps this to one removal per round, even if the hook is called
            // again or from several threads.
            if (path.ends_with("trigger.txt")) std::call_once(removed, [&] { fs::remove_all(root_ / "v/gone"); });
            return LiveEntryInfo{};
        };
        const auto result = scan("txt", {{(root_ / "v").string(), true}}, 0, readers);
        EXPECT_EQ(sorted_names(result), "found.txt trigger.txt ") << readers;
        EXPECT_EQ(result.scanned, 5u) << "trigger.txt, gone, kept, gone again as no folder, found.txt";
    }
}

// A word may match the folder part of a path, across its last separator or a tag; a phrase and a
// name filter match the name alone.
TEST_F(LiveSearchTest, ScreensNamesWithoutLosingAMatch) {
    touch("s/alpha/file1.txt");
    touch("s/alpha/beta.md");
    touch("s/gamma/notes.txt");
    // Gives notes.txt a tag that its path does not contain, so the match on urgent can come only
    // from here.
    hooks_.lookup = [](std::string_view path) {
        LiveEntryInfo info;
        if (path.ends_with("notes.txt")) info.tags = {"Urgent"};
        return info;
    };
    const std::string s = (root_ / "s").string();
    // alpha finds the folder and, through their paths, both files in it, while the quoted form
    // finds the folder alone. ha/fi spans the separator in alpha/file1.txt. tervane-live is part
    // of the temporary directory's name, so all five entries match by path.
    const struct {
        std::string_view query, names;
    } cases[] = {
        {"alpha", "alpha beta.md file1.txt "},
        {"\"alpha\"", "alpha "},
        {"name:ALPHA", "alpha "},
        {"ha/fi", "file1.txt "},
        {"urgent", "notes.txt "},
        {"-alpha", "gamma notes.txt "},
        {"alpha OR notes", "alpha beta.md file1.txt notes.txt "},
        {"ALPHA beta", "beta.md "},
        {"tervane-live", "alpha beta.md file1.txt gamma notes.txt "},
    };
    for (const auto& c : cases) EXPECT_EQ(sorted_names(scan(c.query, {{s, true}})), c.names) << c.query;
}

TEST_F(LiveSearchTest, ExclusionPatterns) {
    // A pattern without a separator is compared with the name, one with a separator with the path.
    // c:/temp/ covers C:\Temp\a despite case, slashes and the ending separator, but C:\Temp does
    // not cover C:\Temporary. A star crosses separators, as for sub\b.log, a question mark takes
    // exactly one character, and a blank pattern excludes nothing. ÉTÉ matches été, but ß is not
    // widened to SS.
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
    // The first star takes a and the second takes xb.
    EXPECT_TRUE(wildcard_match("*b*c", "abxbc"));

    touch("e/node_modules/deep/hit.txt");
    touch("e/hit.txt");
    // The folder is excluded despite the different case, and so is what lies below it:
    // deep/hit.txt is not found, though its own name matches no pattern.
    request_.excluded_paths = {"NODE_MODULES"};
    EXPECT_EQ(names(scan("hit", {{(root_ / "e").string(), true}})), "hit.txt ");
}

}  // namespace
}  // namespace tervane::search
