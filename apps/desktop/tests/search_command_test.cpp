// The search command's body on real folders and a real index: how requests are validated and
// clamped, how scope folders split between the index and the live walk, and how the two kinds
// of rows merge, order and page.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/search_command.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

class SearchCommandTest : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        dirs_.config = root() / "app" / "config";
        dirs_.data = root() / "app" / "data";
        dirs_.cache = root() / "app" / "cache";
        dirs_.logs = root() / "app" / "logs";
        index_ = search::open_index_store(dirs_.data / "index.db", {.clock = clock_}).value();
        service_ = std::make_shared<SearchService>(dirs_, index_, nullptr, nullptr, clock_);
    }
    void TearDown() override {
        service_.reset();
        index_.reset();
        StoreTest::TearDown();
    }

    // A folder of files on disk: name → contents.
    fs::path make_files(const std::string& folder, const std::vector<std::string>& names) {
        const fs::path where = root() / folder;
        fs::create_directories(where);
        for (const auto& name : names) testing::write_file(where / name, name);
        return where;
    }
    // An indexed location holding a row per name (the files need not exist).
    fs::path index_folder(const std::string& folder, const std::vector<std::string>& names, bool indexed = true) {
        const fs::path where = root() / folder;
        fs::create_directories(where);
        EXPECT_TRUE(search::insert_index_location(*index_, where.string(), *clock_));
        if (indexed) {
            auto locked = index_->lock();
            EXPECT_TRUE(locked->run("UPDATE locations SET last_indexed_at = 1 WHERE path = ?1", where.string()));
        }
        std::vector<search::IndexFileRecord> records;
        for (const auto& name : names) {
            search::IndexFileRecord r;
            r.location_key = search::index_path_key(where.string());
            r.path = (where / name).string();
            r.identity_key = r.path;
            r.name = name;
            r.folder = where.string();
            r.kind = search::kind_for_extension(name, std::nullopt, false);
            r.extension = search::lower_extension(name);
            records.push_back(std::move(r));
        }
        EXPECT_TRUE(search::write_index_batch(*index_, records, *clock_));
        return where;
    }
    SearchRequest request(std::string query, std::vector<search::ScopeRoot> roots = {}) const {
        SearchRequest r;
        r.request_id = "r1";
        r.query = std::move(query);
        r.scope_roots = std::move(roots);
        return r;
    }
    SearchResponse run(const SearchRequest& r, const SearchProgressHook& progress = {}) {
        auto answered = run_search(*service_, r, progress);
        EXPECT_TRUE(answered) << (answered ? "" : answered.error().message);
        return answered ? std::move(answered).value() : SearchResponse{};
    }
    static std::vector<std::string> names(const SearchResponse& response) {
        std::vector<std::string> out;
        out.reserve(response.items.size());
        for (const auto& item : response.items) out.push_back(item.name);
        return out;
    }

    core::AppDirectories dirs_;
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1'700'000'000'000);
    std::shared_ptr<search::IndexStore> index_;
    std::shared_ptr<SearchService> service_;
};

search::ScopeRoot scope(const fs::path& path, bool recursive = true) { return {path.string(), recursive}; }

TEST_F(SearchCommandTest, BadRequestsAreRefusedBeforeAnythingRuns) {
    struct Case {
        std::string id, query, message;
        std::optional<std::string> detail;
    };
    const Case cases[] = {
        {" \t", "x", "Request id is empty.", std::nullopt},
        {"r", "(a", "Search query is not valid.", "Missing closing parenthesis. (at position 0)"},
        {"r", "é size:>zz", "Search query is not valid.", "Invalid size value \"zz\". (at position 3)"},
    };
    for (const auto& c : cases) {
        SearchRequest r = request(c.query);
        r.request_id = c.id;
        auto answered = run_search(*service_, r, {});
        ASSERT_FALSE(answered) << c.query;
        EXPECT_EQ(answered.error().code, core::ErrorCode::InvalidInput);
        EXPECT_EQ(answered.error().message, c.message);
        EXPECT_EQ(answered.error().detail, c.detail) << c.query;
    }
    EXPECT_EQ(service_->running()->size(), 0u);
}

TEST_F(SearchCommandTest, QueryOfBlanksAnswersAtOnceFromNothing) {
    const auto response = run(request("   "));
    EXPECT_EQ(core::json::to_compact(response),
              R"({"items":[],"total":0,"scanned":0,"tookMs":0.0,"source":"indexed","cancelled":false,)"
              R"("truncated":false,"highlightTerms":[],"warnings":[]})");
}

TEST_F(SearchCommandTest, WholeIndexWithoutLocationsWarnsAndStillAnswers) {
    const auto response = run(request("report"));
    EXPECT_EQ(response.source, "indexed");
    EXPECT_EQ(response.warnings, std::vector<std::string>{std::string(kNoIndexedLocationsWarning)});
    EXPECT_EQ(response.highlight_terms, std::vector<std::string>{"report"});
}

TEST_F(SearchCommandTest, IndexPagesAreExactAndLeaveOutDisabledLocations) {
    index_folder("docs", {"a1.txt", "a2.txt", "a3.txt", "a4.txt", "a5.txt"});
    const fs::path off = index_folder("off", {"a6.txt", "a7.txt"});
    {
        auto locked = index_->lock();
        ASSERT_TRUE(locked->run("UPDATE locations SET enabled = 0 WHERE path = ?1", off.string()));
    }
    SearchRequest r = request("a");
    r.limit = 2;
    r.offset = 4;
    auto response = run(r);
    EXPECT_EQ(names(response), std::vector<std::string>{"a5.txt"});
    EXPECT_EQ(response.total, 5u);
    EXPECT_TRUE(response.truncated);  // also on the last page
    EXPECT_EQ(response.scanned, 7u);  // every row of the index
    EXPECT_TRUE(response.warnings.empty());

    r.offset = 9;  // past the end: an empty page with the full count
    response = run(r);
    EXPECT_TRUE(response.items.empty());
    EXPECT_EQ(response.total, 5u);

    r.offset = 0;
    r.limit = 0;  // counts as one
    EXPECT_EQ(run(r).items.size(), 1u);
    r.limit = 50000;
    r.sort_dir = "DESC";
    EXPECT_EQ(names(run(r)).front(), "a5.txt");
}

TEST_F(SearchCommandTest, ScopeRootsGoToTheIndexOnlyInsideIndexedLocations) {
    const fs::path docs = index_folder("docs", {"note.txt"});
    const fs::path fresh = index_folder("fresh", {"note.txt"}, /*indexed=*/false);
    make_files("fresh", {"note.md"});
    // The same folder written with a trailing slash is the location.
    auto response = run(request("note", {{docs.string() + "/", true}}));
    EXPECT_EQ(response.source, "indexed");
    EXPECT_EQ(names(response), std::vector<std::string>{"note.txt"});
    // A location that never finished indexing is walked.
    response = run(request("note", {scope(fresh)}));
    EXPECT_EQ(response.source, "live");
    EXPECT_EQ(names(response), std::vector<std::string>{"note.md"});
    ASSERT_EQ(response.items.size(), 1u);
    EXPECT_FALSE(response.items[0].indexed);
    // allIndexed ignores the roots it is given.
    SearchRequest all = request("note", {scope(fresh)});
    all.all_indexed = true;
    response = run(all);
    EXPECT_EQ(response.source, "indexed");
    EXPECT_EQ(response.total, 2u);  // the never-indexed location's row counts too: it is enabled and present
}

TEST_F(SearchCommandTest, MixedSearchKeepsTheIndexRowAndPagesTheMergedList) {
    std::vector<std::string> indexed_names, live_names;
    for (int i = 0; i < 30; ++i) (i % 2 ? indexed_names : live_names).push_back(fmt::format("f{:02}.txt", i));
    const fs::path docs = index_folder("both/docs", indexed_names);
    make_files("both/docs", {"f01.txt"});  // on disk too: the walk over both/ reaches it
    const fs::path both = make_files("both", live_names);
    SearchRequest r = request("ext:txt", {scope(docs), scope(both)});
    r.offset = 20;
    r.limit = 10;
    auto response = run(r);
    EXPECT_EQ(response.source, "mixed");
    EXPECT_EQ(response.total, 30u);
    std::vector<std::string> expected;
    for (int i = 20; i < 30; ++i) expected.push_back(fmt::format("f{:02}.txt", i));
    EXPECT_EQ(names(response), expected);
    r.offset = 0;
    r.limit = 2;
    response = run(r);
    ASSERT_EQ(names(response), (std::vector<std::string>{"f00.txt", "f01.txt"}));
    EXPECT_TRUE(response.items[1].indexed);
}

TEST_F(SearchCommandTest, LiveOnlyPagesAreCutFromTheWalk) {
    std::vector<std::string> files;
    files.reserve(40);
    for (int i = 0; i < 40; ++i) files.push_back(fmt::format("n{:02}.txt", i));
    const fs::path loose = make_files("loose", files);
    SearchRequest r = request("n", {scope(loose)});
    r.offset = 20;
    r.limit = 10;
    const auto response = run(r);
    EXPECT_EQ(response.source, "live");
    EXPECT_EQ(names(response).front(), "n20.txt");
    EXPECT_EQ(names(response).back(), "n29.txt");
    EXPECT_EQ(response.total, 40u);
    EXPECT_TRUE(response.truncated);
    EXPECT_EQ(response.scanned, 40u);
}

TEST_F(SearchCommandTest, CancelStopsTheWalkAndAnswersTheRowsSoFar) {
    const fs::path tree = make_files("tree", {"qq1.txt"});
    for (int i = 0; i < 5; ++i) make_files(fmt::format("tree/sub{}", i), {"qq2.txt", "qq3.txt"});
    SearchRequest r = request("qq", {scope(tree)});
    r.request_id = "  abc ";
    std::vector<SearchProgress> reports;
    bool padded = true, trimmed = false;
    const auto response = run(r, [&](const SearchProgress& report) {
        reports.push_back(report);
        // The id is registered trimmed, and compared exactly.
        padded = cancel_search(*service_->running(), "  abc ");
        trimmed = cancel_search(*service_->running(), "abc");
    });
    EXPECT_FALSE(padded);
    EXPECT_TRUE(trimmed);
    EXPECT_TRUE(response.cancelled);
    // The first folder was read before the cancel: its entries are answered, nothing deeper.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (SearchProgress{"abc", 6, 1, tree.string(), "scanning"}));
    EXPECT_EQ(names(response), std::vector<std::string>{"qq1.txt"});
    EXPECT_EQ(service_->running()->size(), 0u);
    EXPECT_FALSE(cancel_search(*service_->running(), "abc"));
}

TEST_F(SearchCommandTest, PausedIndexingLeavesLiveSearchRunning) {
    const fs::path loose = make_files("loose", {"keep.txt"});
    service_->paused() = true;
    const auto response = run(request("keep", {scope(loose)}));
    EXPECT_FALSE(response.cancelled);
    EXPECT_EQ(names(response), std::vector<std::string>{"keep.txt"});
}

TEST_F(SearchCommandTest, FailingIndexBecomesAWarningAndTheWalkStillRuns) {
    const fs::path docs = index_folder("docs", {"aaa.txt"});
    const fs::path loose = make_files("loose", {"aaa.md"});
    {
        auto locked = index_->lock();
        ASSERT_TRUE(locked->execute("DROP TABLE files_fts"));
    }
    const auto response = run(request("aaa", {scope(docs), scope(loose)}));
    ASSERT_EQ(response.warnings.size(), 1u);
    EXPECT_TRUE(response.warnings[0].starts_with("[INTERNAL] The search index operation failed. ("))
        << response.warnings[0];
    EXPECT_EQ(names(response), std::vector<std::string>{"aaa.md"});
    EXPECT_EQ(response.source, "mixed");
}

TEST_F(SearchCommandTest, TheProgramsOwnFoldersAreNeverWalked) {
    make_files("app/data", {"inside.txt"});
    make_files("outside", {"inside.txt"});
    const auto response = run(request("inside", {scope(root())}));
    std::vector<std::string> paths;
    paths.reserve(response.items.size());
    for (const auto& item : response.items) paths.push_back(item.path);
    EXPECT_EQ(paths, std::vector<std::string>{(root() / "outside" / "inside.txt").string()});
}

}  // namespace
}  // namespace tervane::desktop
