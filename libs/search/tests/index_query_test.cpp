#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "tervane/core/unicode_text.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_query.hpp"
#include "tervane/search/index_store.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::search {
namespace {

namespace fs = std::filesystem;

class IndexQueryTest : public ::testing::Test {
protected:
    // Searches take the database's way unless the names are read into memory.
    void open(bool with_full_text = true, NameTableReading names = NameTableReading::never) {
        if (!with_full_text) {
            // A plain table of the full-text name makes the store fall back.
            auto db = core::sqlite::Database::open(temp_.path() / "index.db").value();
            ASSERT_TRUE(db.execute("CREATE TABLE files_fts (name TEXT)"));
        }
        store_ = open_index_store(temp_.path() / "index.db", {.name_table = names}).value();
        ASSERT_EQ(store_->fts_available(), with_full_text);
    }
    void add(const std::string& path, bool folder = false, std::optional<std::string> content = std::nullopt) {
        IndexFileRecord r;
        r.path = path;
        r.identity_key = path;
        r.name = path_file_name(path);
        r.folder = path_parent_folder(path);
        r.kind = kind_for_extension(r.name, std::nullopt, folder);
        r.extension = folder ? "" : lower_extension(r.name);
        r.hidden = r.name.starts_with('.');
        r.content_text = std::move(content);
        records_.push_back(std::move(r));
    }
    void write() {
        ASSERT_TRUE(write_index_batch(*store_, records_, clock_));
        records_.clear();
    }
    IndexQueryResult run(std::string_view text, std::vector<ScopeRoot> roots = {}, std::uint64_t limit = 100,
                         std::uint64_t offset = 0) {
        return run_on(*store_, text, std::move(roots), limit, offset);
    }
    IndexQueryResult run_on(IndexStore& store, std::string_view text, std::vector<ScopeRoot> roots = {},
                            std::uint64_t limit = 100, std::uint64_t offset = 0) {
        auto parsed = parse_search_query(text, false).value();
        IndexQuery request;
        request.query = parsed ? &*parsed : nullptr;
        request.scope_roots = std::move(roots);
        request.limit = limit;
        request.offset = offset;
        request.location_keys = location_keys_;
        return run_index_query(store, request).value();
    }
    std::string paths(std::string_view text, std::vector<ScopeRoot> roots = {}) {
        std::string out;
        for (const auto& item : run(text, std::move(roots)).items) out += item.path + " ";
        return out;
    }
    // Drops a row's full-text entry, so only a search that skips the MATCH still finds it.
    void forget_full_text(std::string_view path) {
        auto locked = store_->lock();
        ASSERT_TRUE(locked.db().run("DELETE FROM files_fts WHERE rowid = (SELECT id FROM files WHERE path = ?1)",
                                    std::string(path)));
    }

    test_support::TempDir temp_{"tervane-index-query"};
    core::ManualClock clock_{1000};
    std::shared_ptr<IndexStore> store_;
    std::vector<IndexFileRecord> records_;
    std::optional<std::vector<std::string>> location_keys_;
};

TEST_F(IndexQueryTest, ScopeRootsMatchOnlyRowsAtOrBelowThemselves) {
    open();
    for (auto p : {"/data", "/data/a.txt", "/data/sub", "/data/sub/b.txt", "/database/c.txt", "/Data/d.txt",
                   "/My_Data/e.txt", "/MyXData/f.txt", "/50%/g.txt", "/50x/h.txt", "/top.txt"})
        add(p, std::string_view(p).find('.') == std::string_view::npos);
    write();
    EXPECT_EQ(paths("", {{"/data", true}}), "/data/a.txt /data/sub/b.txt /data/sub ");
    EXPECT_EQ(paths("", {{"/data/", false}}), "/data/a.txt /data/sub ");
    EXPECT_EQ(paths("", {{"/My_Data", true}}), "/My_Data/e.txt ");
    EXPECT_EQ(paths("", {{"/50%", true}}), "/50%/g.txt ");
    EXPECT_EQ(paths("txt", {{"/", true}}),
              "/data/a.txt /data/sub/b.txt /database/c.txt /Data/d.txt /My_Data/e.txt /MyXData/f.txt /50%/g.txt "
              "/50x/h.txt /top.txt ");
    EXPECT_EQ(paths("", {{"/data", false}, {"/top.txt", true}}), "/data/a.txt /data/sub ");
}

TEST_F(IndexQueryTest, KindAndExtensionFiltersNarrowTheRowsReadWithTheSameAnswers) {
    open();
    for (auto p : {"/k/a.JPG", "/k/b.mp3", "/k/c.pdf", "/k/d.txt", "/k/e.mkv"}) add(p);
    add("/k/photos", true);
    write();
    {
        // A stored extension in capitals, as another writer may leave it.
        auto locked = store_->lock();
        ASSERT_TRUE(locked->run("UPDATE files SET extension = 'JPG' WHERE name = 'a.JPG'"));
    }
    struct Case {
        std::string_view query, found;
    } cases[] = {
        {"kind:image", "/k/a.JPG "},
        {"kind:media", "/k/a.JPG /k/b.mp3 /k/e.mkv "},
        {"kind:file ext:pdf,TXT", "/k/c.pdf /k/d.txt "},
        {"ext:jpg", "/k/a.JPG "},
        {"kind:folder", "/k/photos "},
        {"NOT kind:image ext:mp3", "/k/b.mp3 "},
        {"kind:image OR ext:txt", "/k/a.JPG /k/d.txt "},
    };
    for (const auto& c : cases) EXPECT_EQ(paths(c.query), c.found) << c.query;
}

TEST_F(IndexQueryTest, OnlyAndChainTermsOfThreeCharactersNarrowByFullText) {
    open();
    add("/d/report.txt");
    add("/d/budget.txt");
    add("/d/say \"hi\".txt");
    add("/d/a   b.txt");
    write();
    forget_full_text("/d/report.txt");
    forget_full_text("/d/say \"hi\".txt");
    forget_full_text("/d/a   b.txt");
    struct Case {
        std::string_view query, found;
    } cases[] = {
        {"report", ""},  // narrowed by MATCH: the entry is gone
        {"report -old", ""},
        {"re", "/d/report.txt "},  // too short to narrow
        {"report OR budget", "/d/budget.txt /d/report.txt "},
        {"NOT budget tx", "/d/a   b.txt /d/report.txt /d/say \"hi\".txt "},
        {"\"y \\\"hi\"", ""},          // the quote reaches MATCH doubled
        {"\"   \"", "/d/a   b.txt "},  // blank after quoting: no MATCH at all
    };
    for (const auto& c : cases) EXPECT_EQ(paths(c.query), c.found) << c.query;
}

TEST_F(IndexQueryTest, WithoutFullTextEveryRowInScopeIsEvaluated) {
    open(false);
    add("/d/report.txt");
    add("/d/.hidden report.txt");
    write();
    EXPECT_EQ(paths("report"), "/d/report.txt ");
    auto locked = store_->lock();
    EXPECT_EQ(locked.db().query_text("SELECT COUNT(*) FROM files_fts_fallback").value(), "0");
}

TEST_F(IndexQueryTest, PagesCountRowsOfAnsweredLocationsOnly) {
    open();
    for (int i = 0; i < 5; ++i) add(fmt::format("/on/{}.txt", i));
    for (int i = 0; i < 3; ++i) add(fmt::format("/off/{}.txt", i));
    write();
    EXPECT_EQ(run("txt").total, 8u);
    location_keys_ = std::vector<std::string>{"/on"};
    auto page = run("txt", {}, 2, 2);
    EXPECT_EQ(page.total, 5u);
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0].path, "/on/2.txt");
    EXPECT_EQ(run("txt", {}, 0).items.size(), 1u) << "limit 0 counts as 1";
    EXPECT_TRUE(run("txt", {}, 10, 5).items.empty());
    EXPECT_EQ(run("txt", {}, std::numeric_limits<std::uint64_t>::max(), 4).items.size(), 1u) << "saturates";
    location_keys_ = std::vector<std::string>{"/"};
    EXPECT_EQ(run("txt").total, 8u) << "the root covers its tree";
    location_keys_ = std::vector<std::string>{};
    EXPECT_EQ(run("txt").total, 0u);
}

TEST_F(IndexQueryTest, RowsBecomeItemsWithSnippetsOnTheReturnedPage) {
    open();
    add("/d/a.txt", false, std::string(200, 'x') + " budget plan");
    add("/d/b.txt", false, "budget");
    add("/d/c.txt");
    write();
    {
        auto locked = store_->lock();
        ASSERT_TRUE(locked.db().execute(
            "UPDATE files SET metadata_json = '{\"kindLabel\":\"Text\",\"mime\":7,\"dateTaken\":\"2023-05-17\"}', "
            "tags_json = 'oops', size = -5, modified_ms = 99 WHERE path = '/d/a.txt'"));
    }
    auto result = run("budget OR c", {}, 2);
    ASSERT_EQ(result.total, 3u);
    ASSERT_EQ(result.items.size(), 2u);
    const auto& a = result.items[0];
    EXPECT_EQ(a.kind_label, "Text");
    EXPECT_EQ(a.mime, std::nullopt);
    EXPECT_EQ(a.taken_ms, 1684281600000);
    EXPECT_EQ(a.size, 0u);
    EXPECT_TRUE(a.tags.empty());
    EXPECT_TRUE(a.indexed);
    EXPECT_TRUE(a.content_indexed);
    EXPECT_EQ(a.snippet, "\u2026" + std::string(59, 'x') + " budget plan");
    EXPECT_EQ(result.items[1].snippet, "budget");
    EXPECT_EQ(run("budget OR c", {}, 1, 2).items.at(0).snippet, std::nullopt) << "no content";
}

// Queries the database can decide whole are counted and ordered there (by walking the folded
// names for a page of a large answer), and those the names held in memory can decide are
// decided there; adding `path:/`, which every row passes but only the evaluator can decide,
// gives the same answer the slow way.
TEST_F(IndexQueryTest, DatabaseOrderedAndInMemoryPagesEqualTheEvaluatedOnes) {
    open();
    for (auto p : {"/t/b/Report.txt", "/t/a/report.txt", "/t/A/report.txt", "/t/Ábc.txt", "/t/abc.txt", "/t/zeta.pdf",
                   "/t/alpha.txt", "/t/Zeta.txt", "/t/b/.dot.txt", "/t/é.txt", "/t/e.txt"})
        add(p);
    for (int i = 0; i < 30; ++i) add(fmt::format("/t/f/{:02}.txt", (i * 7) % 30));
    add("/t/b", true);
    add("/t/tagged.txt", false, "an annual report");
    records_.back().tags = {"Big", "cat"};
    add("/t/system report.txt");
    records_.back().system = true;
    add("/t/.both report.txt");
    records_.back().system = true;
    add("/t/noted.md");
    records_.back().comment = "Quarterly Révue";
    records_.back().tags = {"Work Items"};
    for (std::size_t i = 0; i < records_.size(); ++i) {
        records_[i].size = static_cast<std::int64_t>(i % 4);
        // Days from 2023-12-30 on, absent for every fifth row, one before 1970.
        if (i % 5 != 0) records_[i].modified_ms = 1703894400000 + static_cast<std::int64_t>(i % 7) * 86400000;
        if (i % 3 != 0) records_[i].created_ms = i == 4 ? -86400000 : static_cast<std::int64_t>(i % 4) * 1000;
    }
    write();
    const auto memory = open_index_store(temp_.path() / "index.db", {.name_table = NameTableReading::at_once}).value();
    const auto answer_on = [&](IndexStore& store, std::string_view text, std::string_view key, std::string_view dir,
                               std::uint64_t limit, std::uint64_t offset, bool hidden = false, bool system = false) {
        auto parsed = parse_search_query(text, false).value();
        IndexQuery request;
        request.query = parsed ? &*parsed : nullptr;
        request.sort_key = key;
        request.sort_dir = dir;
        request.limit = limit;
        request.offset = offset;
        request.include_hidden = hidden;
        request.include_system = system;
        auto result = run_index_query(store, request).value();
        std::string out = fmt::format("{}:", result.total);
        for (const auto& item : result.items) out += " " + item.path;
        return out;
    };
    const auto answer = [&](const auto&... arguments) { return answer_on(*store_, arguments...); };
    for (std::string_view query : {"",
                                   "kind:file",
                                   "txt",
                                   "report",
                                   "ext:txt NOT size:1",
                                   "\"t/b\"",
                                   "\"big\"",
                                   "\"g c\"",
                                   "\"annual report\"",
                                   "content:nnual",
                                   "txt -report",
                                   "txt -zeta -alpha",
                                   "-report",
                                   "re",
                                   "t/b",
                                   "name:rep",
                                   "tag:BIG",
                                   "tag:bi",
                                   "folder:/t/B",
                                   "folder:/T/",
                                   "comment:revue",
                                   "quarterly",
                                   "\"work items\"",
                                   "kind:media OR ext:pdf",
                                   "NOT (zeta OR alpha) kind:file",
                                   "hidden:false e",
                                   "content:\"annual\" OR zeta"})
        for (std::string_view key : {"name", "Name", "size"})
            for (std::string_view dir : {"asc", "DESC"})
                for (std::uint64_t offset : {0u, 1u, 3u, 40u, 60u})
                    for (std::uint64_t limit : {1u, 2u, 5u, 100u}) {
                        const std::string slow = answer(fmt::format("{} path:/", query), key, dir, limit, offset);
                        EXPECT_EQ(answer(query, key, dir, limit, offset), slow)
                            << query << " by " << key << " " << dir << " " << limit << "@" << offset;
                        EXPECT_EQ(answer_on(*memory, query, key, dir, limit, offset), slow)
                            << "in memory: " << query << " by " << key << " " << dir << " " << limit << "@" << offset;
                    }
    // Every other sort key, and the date filters, around the stored times.
    for (std::string_view query : {"", "txt", "report", "size:>1 txt", "modified:>2024-01-02", "modified:<2024-01-01",
                                   "created:..1970-01-01", "NOT modified:2024-01-01..2024-01-03 kind:file"})
        for (std::string_view key : {"kind", "path", "modified", "created", "tags"})
            for (std::string_view dir : {"asc", "desc"})
                for (std::uint64_t offset : {0u, 1u, 3u})
                    for (std::uint64_t limit : {1u, 5u, 100u}) {
                        const std::string slow = answer(fmt::format("{} path:/", query), key, dir, limit, offset);
                        EXPECT_EQ(answer(query, key, dir, limit, offset), slow)
                            << query << " by " << key << " " << dir << " " << limit << "@" << offset;
                        EXPECT_EQ(answer_on(*memory, query, key, dir, limit, offset), slow)
                            << "in memory: " << query << " by " << key << " " << dir << " " << limit << "@" << offset;
                    }
    // Hidden and system rows are left out (or kept) the same way by all three.
    for (std::string_view query : {"", "report", "ext:txt", "txt -zeta", "hidden:true", "system:false"})
        for (const auto& [hidden, system] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}})
            for (std::uint64_t offset : {0u, 2u}) {
                const std::string slow = answer(fmt::format("{} path:/", query), "name", "asc", 100, offset, hidden,
                                                system);
                EXPECT_EQ(answer(query, "name", "asc", 100, offset, hidden, system), slow)
                    << query << " hidden " << hidden << " system " << system << " @" << offset;
                EXPECT_EQ(answer_on(*memory, query, "name", "asc", 100, offset, hidden, system), slow)
                    << "in memory: " << query << " hidden " << hidden << " system " << system << " @" << offset;
            }
    EXPECT_EQ(answer("report", "name", "asc", 100, 0, true, true),
              "6: /t/.both report.txt /t/a/report.txt /t/A/report.txt /t/b/Report.txt /t/system report.txt "
              "/t/tagged.txt");
    EXPECT_EQ(answer("report", "name", "asc", 100, 0, true, false),
              "4: /t/a/report.txt /t/A/report.txt /t/b/Report.txt /t/tagged.txt");
    // Equal folded names go by folded path, and rows equal in both keep the order they were written.
    EXPECT_EQ(answer("abc", "name", "desc", 5, 0), "2: /t/Ábc.txt /t/abc.txt");
    EXPECT_EQ(answer("\"t/b\"", "name", "asc", 5, 0), "0:") << "a phrase is not looked for in the path";
    EXPECT_EQ(answer("\"g c\"", "name", "asc", 5, 0), "0:") << "nor across two tags";
    EXPECT_EQ(answer("report.txt", "name", "desc", 3, 0), "3: /t/b/Report.txt /t/a/report.txt /t/A/report.txt");
}

// The names held in memory are those of the database at every search: a change through the
// store, through another connection and an emptied table each show at once. Their answers do
// not lean on the full text, which is how the test tells which way a search took.
TEST_F(IndexQueryTest, NamesHeldInMemoryFollowEveryChange) {
    open(true, NameTableReading::at_once);
    add("/c/report.txt");
    add("/c/other.txt");
    write();
    forget_full_text("/c/report.txt");
    const auto found = [&](std::string_view text) {
        std::string out;
        for (const auto& item : run(text).items) out += item.path + " ";
        return out;
    };
    EXPECT_EQ(found("report"), "/c/report.txt ");
    add("/c/report two.txt");
    write();
    EXPECT_EQ(found("report"), "/c/report two.txt /c/report.txt ");
    {
        auto locked = store_->lock();
        ASSERT_TRUE(locked->run("UPDATE files SET comment = 'Zebra' WHERE path = '/c/other.txt'"));
    }
    EXPECT_EQ(found("zebra"), "/c/other.txt ");
    {
        const auto other = open_index_store(temp_.path() / "index.db", {.name_table = NameTableReading::never}).value();
        add("/c/report three.txt");
        ASSERT_TRUE(write_index_batch(*other, records_, clock_));
        records_.clear();
    }
    EXPECT_EQ(found("three"), "/c/report three.txt ") << "another connection's write";
    ASSERT_TRUE(clear_index_tables(*store_));
    EXPECT_EQ(found("report"), "");
}

// The program reads the names on a thread of its own; searches take the database's way until
// they are read.
TEST_F(IndexQueryTest, NamesAreReadInTheBackgroundWhileSearchesGoOn) {
    open();
    add("/g/report.txt");
    write();
    forget_full_text("/g/report.txt");
    store_.reset();
    open(true, NameTableReading::background);
    std::size_t found = run("report").total;
    for (int i = 0; i < 500 && found == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        found = run("report").total;
    }
    EXPECT_EQ(found, 1u) << "the names held in memory answer once read";
}

// The names are scanned many bytes at a time: needles of every length up to past one wide
// compare, at the start, the middle and the end of names of every length, found as the
// evaluator finds them.
TEST_F(IndexQueryTest, NameScanFindsWhatTheEvaluatorFinds) {
    open(true, NameTableReading::at_once);
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245U + 12345U;
        return (seed >> 16) & 0x7fffU;
    };
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        std::string name;
        for (std::uint32_t n = next() % 72; n > 0; --n) name.push_back("abc"[next() % 3]);
        names.push_back(name);
        add(fmt::format("/r/{}-{}", i, name));
    }
    write();
    for (int i = 0; i < 120; ++i) {
        const std::string& from = names[next() % names.size()];
        const std::size_t length = 1 + next() % 40;
        if (from.size() < length) continue;
        const std::string needle = from.substr(next() % (from.size() - length + 1), length);
        EXPECT_EQ(run(needle).total, run(needle + " path:/").total) << needle;
    }
}

// A large table is scanned in parts at once; names on either side of each part's edge, and
// at the very end of the names, are each found once.
TEST_F(IndexQueryTest, NamesScannedInPartsAreEachFoundOnce) {
    open(true, NameTableReading::at_once);
    constexpr int kRows = 250000;
    const auto hit = [](int row) {
        return row % 10007 == 3 || row == 0 || row == kRows - 1 || row % (kRows / 4) == 0 ||
               row % (kRows / 4) == kRows / 4 - 1;
    };
    std::size_t expected = 0;
    for (int row = 0; row < kRows; ++row) expected += hit(row) ? 1 : 0;
    {
        auto locked = store_->lock();
        const std::string pad(48, 'p');
        ASSERT_TRUE(locked->run(fmt::format(
            "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < {0}) "
            "INSERT INTO files (identity_key, path, path_key, name, folder, folder_key, kind, indexed_at, name_fold) "
            "SELECT '/big/' || v, '/big/' || v, '/big/' || v, v, '/big', '/big', 'document', 0, v FROM ("
            "  SELECT printf('%06d {1} %s', x, CASE WHEN x % 10007 = 3 OR x = 0 OR x = {0} OR x % {2} = 0 "
            "    OR x % {2} = {2} - 1 THEN 'zq-needle' ELSE 'zq-nodle' END) AS v FROM n)",
            kRows - 1, pad, kRows / 4)));
    }
    EXPECT_EQ(run("zq-needle").total, expected);
    EXPECT_EQ(run("needle zq").total, expected);
    EXPECT_EQ(run("-nodle").total, expected);
}

// A page larger than one read of rows comes whole, and in the order of a reading row by row.
TEST_F(IndexQueryTest, PagesOfManyRowsAreReadWholeAndInOrder) {
    open();
    // Names equal when folded keep the order they were written in.
    for (const auto* path : {"/m/Dup.txt", "/m/dup.txt"}) add(path);
    for (int i = 0; i < 1201; ++i) {
        add(fmt::format("/m/{:04}.txt", (i * 37) % 1201));
        records_.back().size = i % 7;
    }
    write();
    const auto page = [&](std::string_view text, std::string_view key) {
        auto parsed = parse_search_query(text, false).value();
        IndexQuery request;
        request.query = parsed ? &*parsed : nullptr;
        request.sort_key = key;
        request.limit = 1202;
        request.offset = 1;
        auto result = run_index_query(*store_, request).value();
        std::string out = fmt::format("{} {}:", result.total, result.items.size());
        for (const auto& item : result.items) out += " " + item.path;
        return out;
    };
    for (std::string_view key : {"size", "name"}) {
        const std::string fast = page("ext:txt", key);
        EXPECT_TRUE(fast.starts_with("1203 1202:")) << key;
        EXPECT_EQ(fast, page("ext:txt path:/", key)) << key;
    }
}

// An index written before the folded names were kept gains them when it is opened.
TEST_F(IndexQueryTest, AnOlderIndexIsOrderedByNameAfterOpening) {
    open();
    add("/o/b.txt");
    add("/o/A.txt");
    write();
    {
        auto locked = store_->lock();
        ASSERT_TRUE(locked->execute("DROP INDEX idx_files_name_fold; ALTER TABLE files DROP COLUMN name_fold"));
    }
    store_.reset();
    open();
    auto locked = store_->lock();
    EXPECT_EQ(locked->query_text("SELECT group_concat(name_fold, ' ') FROM (SELECT name_fold FROM files ORDER BY id)")
                  .value(),
              "b.txt a.txt");
}

TEST_F(IndexQueryTest, AFirstScanWithoutTheSecondaryIndexesIsAnsweredAsWithThem) {
    open();
    const auto index_names = [&] {
        auto locked = store_->lock();
        return locked
            ->query_text(
                "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = "
                "'index' AND name IN ('idx_files_identity', 'idx_files_kind', 'idx_files_name_fold', "
                "'idx_files_extension') ORDER BY name)")
            .value()
            .value_or("");
    };
    const std::string all = "idx_files_extension idx_files_identity idx_files_kind idx_files_name_fold";
    ASSERT_TRUE(drop_secondary_indexes_if_empty(*store_));
    EXPECT_EQ(index_names(), "");
    for (auto p : {"/s/b.txt", "/s/C.txt", "/s/a.txt", "/s/d.pdf"}) add(p);
    write();
    // A page by name while the name index is gone, then with it.
    const std::string without = paths("ext:txt", {}) + "| " + paths("", {});
    build_secondary_indexes(*store_);
    EXPECT_EQ(index_names(), all);
    EXPECT_EQ(without, paths("ext:txt", {}) + "| " + paths("", {}));
    EXPECT_EQ(without, "/s/a.txt /s/b.txt /s/C.txt | /s/a.txt /s/b.txt /s/C.txt /s/d.pdf ");
    // An index that holds rows keeps its indexes.
    EXPECT_FALSE(drop_secondary_indexes_if_empty(*store_));
    EXPECT_EQ(index_names(), all);
}

TEST(BuildSnippet, WindowsAroundTheFirstHitInCharacters) {
    const auto text = [](std::size_t before, std::size_t after) {
        std::string t;
        for (std::size_t i = 0; i < before; ++i) t += "é";
        t += "Needle";
        for (std::size_t i = 0; i < after; ++i) t += "ü";
        return t;
    };
    const auto chars = [](std::string_view s, std::size_t from, std::size_t count) {
        const auto all = core::code_points(s).substr(from, count);
        std::string out;
        for (char32_t c : all) core::append_utf8(out, c);
        return out;
    };
    const std::string long_text = text(500, 500);
    EXPECT_EQ(build_snippet(long_text, {"zzz", "NEEDLE"}), "\u2026" + chars(long_text, 440, 180));
    const std::string medium = text(10, 284);
    EXPECT_EQ(build_snippet(medium, {"needle"}), chars(medium, 0, 130) + "\u2026");
    const std::string short_text = text(30, 64);
    EXPECT_EQ(build_snippet(short_text, {"needle"}), short_text);
    EXPECT_EQ(build_snippet("a\tneedle\n", {"needle"}), "a needle");
    EXPECT_EQ(build_snippet("   ", {" "}), std::nullopt);
    EXPECT_EQ(build_snippet("text", {"zzz"}), std::nullopt);
}

TEST(QueryTerms, FullTextAndHighlightWalks) {
    auto tree = parse_search_query("a \"b c\" content:d (e OR name:f) -g \" \"", false).value();
    EXPECT_EQ(collect_fts_terms(*tree), (std::vector<std::string>{"a", "b c", "d", " "}));
    EXPECT_EQ(collect_highlight_terms(*tree), (std::vector<std::string>{"a", "b c", "d", "e", "f"}));
}

}  // namespace
}  // namespace tervane::search
