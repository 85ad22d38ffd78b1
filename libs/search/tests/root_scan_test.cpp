/*
 * Runs the root scan against real directory trees in a temporary folder and reads the outcome back
 * from the index database. A typical test builds a tree, sets options_ and hooks_, calls scan()
 * and compares rows, progress reports and the returned counts. The details hook doubles as a
 * probe: it runs in the middle of a scan, before the rows of its entries are written, so tests
 * count rows, search or even write from inside it. The hand-moved clock makes the throttling of
 * reports predictable.
 */
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <utility>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/index_query.hpp"
#include "tervane/search/root_scan.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::search {
namespace {

namespace fs = std::filesystem;

// Members are destroyed in reverse order, so store_ goes before temp_, the folder that holds its
// database. options_ and hooks_ stay in place between the scans of one test; a test that scans
// again changes only what should differ.
class RootScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = open_index_store(temp_.path() / "index.db", {.clock = clock_}).value();
        fs::create_directories(tree_);
        options_.root = tree_.string();
        options_.location_key = index_path_key(tree_.string());
        hooks_.report_progress = [this](const RootScanProgress& p) { reports_.push_back(p); };
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the bind mount is gone before temp_
        // is. Linux refuses to remove a directory that is still a mount point.
        if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
        store_.reset();
    }
    // Writing to an existing path truncates it, which is how tests change a file between scans.
    // The stream is a temporary and closes at the end of its statement, so the size on disk is
    // final when the next scan starts.
    void touch(const fs::path& path, std::string_view text = "x") {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    RootScanOutcome scan() { return scan_index_root(*store_, options_, hooks_, *clock_); }
    std::vector<std::string> stored_paths() {
        auto locked = store_->lock();
        auto select = locked->prepare("SELECT path FROM files ORDER BY path").value();
        std::vector<std::string> paths;
        while (select.step().value()) paths.push_back(fs::relative(select.column_text(0), tree_).string());
        return paths;
    }
    std::int64_t row_count() {
        // The lock lasts only for this call. Hooks use this function while a scan is under way, to
        // see which batches have been written.
        auto locked = store_->lock();
        return std::stoll(locked->query_text("SELECT COUNT(*) FROM files").value().value_or("0"));
    }

    // A search of every indexed row, as a search during a scan makes it.
    IndexQueryResult search_page(const std::string& text, std::uint64_t limit, std::uint64_t offset,
                                 std::string sort_key, std::string sort_dir) {
        const auto parsed = parse_search_query(text, false).value();
        IndexQuery request;
        // The request only points at the parsed query, which has to outlive run_index_query; as a
        // local of this function it does. Text without a query in it gives a null pointer, which
        // puts no condition on the rows.
        request.query = parsed ? &*parsed : nullptr;
        request.all_indexed = true;
        request.limit = limit;
        request.offset = offset;
        request.sort_key = std::move(sort_key);
        request.sort_dir = std::move(sort_dir);
        return run_index_query(*store_, request).value();
    }
    std::vector<SearchItem> search(const std::string& name, std::uint64_t limit = 10, std::uint64_t offset = 0,
                                   std::string sort_key = "name", std::string sort_dir = "asc") {
        return search_page(fs::path(name).stem().string(), limit, offset, std::move(sort_key), std::move(sort_dir))
            .items;
    }
    static void append(std::vector<SearchItem>& to, std::vector<SearchItem> items) {
        std::move(items.begin(), items.end(), std::back_inserter(to));
    }

    test_support::TempDir temp_{"tervane-root-scan"};
    fs::path tree_ = temp_.path() / "tree";
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(10'000);
    std::shared_ptr<IndexStore> store_;
    RootScanOptions options_;
    RootScanHooks hooks_;
    std::vector<RootScanProgress> reports_;
    std::string mounted_;
};

TEST_F(RootScanTest, RecordsWhatItAdmitsAndSkipsDotsLinksExclusionsAndTheProgramsFolders) {
    touch(tree_ / "a.txt");
    touch(tree_ / "Docs" / "b.PDF");
    touch(tree_ / ".hidden.txt");
    touch(tree_ / ".git" / "config");
    touch(tree_ / "node_modules" / "x.js");
    touch(tree_ / "data" / "index.db");
    // data2 begins like the skipped folder data and must stay, so a skipped path cannot be
    // compared as a bare text prefix.
    touch(tree_ / "data2" / "kept.txt");
    fs::create_symlink(tree_ / "Docs", tree_ / "docs-link");
    fs::create_symlink(tree_ / "a.txt", tree_ / "a-link.txt");
    // Opening a FIFO for reading waits until something opens it for writing, so a scan that tried
    // to extract its text would hang here.
    ASSERT_EQ(::mkfifo((tree_ / "pipe.txt").c_str(), 0644), 0);
    options_.exclusion_patterns = {"node_modules"};
    options_.skip_folders = {(tree_ / "data").string()};
    options_.content_indexing = true;
    std::vector<std::string> extracted;
    hooks_.extract_text = [&](const std::string& path) -> std::optional<ExtractedText> {
        extracted.push_back(fs::path(path).filename().string());
        return ExtractedText{"text of " + fs::path(path).filename().string(), false};
    };

    const auto outcome = scan();
    EXPECT_EQ(stored_paths(),
              (std::vector<std::string>{"Docs", "Docs/b.PDF", "a.txt", "data2", "data2/kept.txt", "pipe.txt"}));
    // Three files, two folders and the pipe. The links, the dot names and the excluded or skipped
    // folders do not count as scanned either.
    EXPECT_EQ(outcome.scanned, 6u);
    EXPECT_EQ(outcome.indexed, 6u);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_TRUE(outcome.seen_keys.contains(index_path_key((tree_ / "Docs" / "b.PDF").string())));
    // The FIFO was recorded by name and never handed to the extractor.
    std::ranges::sort(extracted);
    EXPECT_EQ(extracted, (std::vector<std::string>{"a.txt", "b.PDF", "kept.txt"}));
    auto locked = store_->lock();
    EXPECT_EQ(locked
                  ->query_text("SELECT kind || ' ' || extension || ' ' || location_key FROM files WHERE name = "
                               "'b.PDF'")
                  .value(),
              "document pdf " + options_.location_key);
    EXPECT_EQ(locked->query_text("SELECT content_text FROM files WHERE name = 'a.txt'").value(), "text of a.txt");
    // Folders are stored with size 0, whatever the file system reports for the directory itself.
    EXPECT_EQ(locked->query_text("SELECT kind || size FROM files WHERE name = 'Docs'").value(), "folder0");
}

// A trailing blank is part of a name: the two files keep two rows under two keys.
TEST_F(RootScanTest, ANameWithATrailingBlankKeepsItsOwnRow) {
    touch(tree_ / "report", "a");
    touch(tree_ / "report ", "b");
    const auto outcome = scan();
    EXPECT_EQ(stored_paths(), (std::vector<std::string>{"report", "report "}));
    EXPECT_EQ(outcome.indexed, 2u);
    EXPECT_NE(index_path_key((tree_ / "report").string()), index_path_key((tree_ / "report ").string()));
}

TEST_F(RootScanTest, DetailsDecideFlagsIdentityAndKind) {
    touch(tree_ / "data.bin");
    touch(tree_ / "sys-folder" / "inner.txt");
    // A dot-less name the caller calls visible stays; flags known, the dot rule no longer applies.
    touch(tree_ / "shown.txt");
    touch(tree_ / ".dotted");
    // details_per_entry wraps a function for one entry into the hook, which receives its entries a
    // run at a time.
    hooks_.details = details_per_entry([](const std::string& path, const LiveFileInfo&, bool is_folder) {
        IndexFileDetails d;
        d.flags_known = true;
        // A system folder gets no row and the scan does not go into it, so inner.txt is missing
        // too.
        d.system = is_folder && path.ends_with("sys-folder");
        d.identity_key = "id:" + fs::path(path).filename().string();
        // The metadata decides over the name: the mime entry makes data.bin an image. Empty
        // metadata is stored as {} rather than as an empty string.
        d.metadata_json = path.ends_with("data.bin") ? R"({"mime":"image/png"})" : "";
        d.tags = {"work"};
        return d;
    });
    scan();
    EXPECT_EQ(stored_paths(), (std::vector<std::string>{".dotted", "data.bin", "shown.txt"}));
    auto locked = store_->lock();
    EXPECT_EQ(locked
                  ->query_text("SELECT kind || ' ' || identity_key || ' ' || tags_json FROM files WHERE name = "
                               "'data.bin'")
                  .value(),
              R"(image id:data.bin ["work"])");
    EXPECT_EQ(locked->query_text("SELECT metadata_json FROM files WHERE name = 'shown.txt'").value(), "{}");
}

TEST_F(RootScanTest, MissingRootOrFileRootYieldsNothing) {
    touch(tree_ / "file.txt");
    // One root does not exist and the other is a file. In both cases the scan returns empty and
    // sends no report, not even the final one.
    for (const fs::path& root : {tree_ / "none", tree_ / "file.txt"}) {
        options_.root = root.string();
        const auto outcome = scan();
        EXPECT_EQ(outcome.scanned, 0u);
        EXPECT_TRUE(outcome.seen_keys.empty());
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(RootScanTest, ProgressIsThrottledAndEndsWithOneFinalPhase) {
    // An empty root: the report after its listing, then done.
    auto outcome = scan();
    EXPECT_EQ(reports_, (std::vector<RootScanProgress>{{tree_.string(), kScanScanning, 0, 0}, {"", kScanDone, 0, 0}}));

    for (int i = 0; i < 3; ++i) touch(tree_ / fmt::format("f{}", i) / "x.txt");
    reports_.clear();
    // Time moves 50 ms per entry: a folder read after 120 ms reports again.
    hooks_.details = details_per_entry([this](const std::string&, const LiveFileInfo&, bool) {
        clock_->advance_ms(50);
        return IndexFileDetails{};
    });
    outcome = scan();
    ASSERT_GE(reports_.size(), 3u);
    EXPECT_EQ(reports_.front().current_path, tree_.string());
    EXPECT_EQ(reports_.back(), (RootScanProgress{"", kScanDone, 6, 6}));
    for (std::size_t i = 0; i + 1 < reports_.size(); ++i) EXPECT_EQ(reports_[i].phase, kScanScanning);
}

TEST_F(RootScanTest, BatchesAreClampedToOneAndTwoThousand) {
    for (int i = 0; i < 2001; ++i) touch(tree_ / fmt::format("f{:04}.txt", i));
    std::vector<std::int64_t> rows_seen;
    hooks_.details = details_per_entry([&](const std::string&, const LiveFileInfo&, bool) {
        rows_seen.push_back(row_count());
        return IndexFileDetails{};
    });
    options_.batch_size = 5000;
    scan();
    // The 2001st entry is asked for after the first 2000 were written at once.
    EXPECT_EQ(rows_seen[1999], 0);
    EXPECT_EQ(rows_seen[2000], 2000);
    EXPECT_EQ(row_count(), 2001);

    fs::remove_all(tree_);
    fs::create_directories(tree_);
    for (int i = 0; i < 3; ++i) touch(tree_ / fmt::format("g{}.txt", i));
    {
        auto locked = store_->lock();
        // Emptying the table makes the counts below start at 0 again, as the files behind the old
        // rows are gone.
        ASSERT_TRUE(locked->execute("DELETE FROM files"));
    }
    rows_seen.clear();
    // 0 is raised to 1, so each row is written before the next entry is asked for and the counts
    // run 0, 1, 2.
    options_.batch_size = 0;
    scan();
    EXPECT_EQ(rows_seen, (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(RootScanTest, DetailsAreAskedForAFolderAtATimeUpToTheBatchLeft) {
    // The root holds seven files and a folder of two: with batches of three, the root's eight
    // entries come in runs of three, three and two; the folder's then fill the batch left, one
    // entry, and after that write the next.
    for (int i = 0; i < 7; ++i) touch(tree_ / fmt::format("f{}.txt", i));
    touch(tree_ / "sub" / "a.txt");
    touch(tree_ / "sub" / "b.txt");
    struct Ask {
        std::size_t entries;
        std::int64_t rows;
        bool operator==(const Ask&) const = default;
    };
    std::vector<Ask> asks;
    std::vector<std::string> asked;
    hooks_.details = [&](std::span<const ScanEntry> entries) {
        asks.push_back({entries.size(), row_count()});
        for (const auto& entry : entries) asked.push_back(fs::path(entry.path).filename().string());
        std::vector<IndexFileDetails> details(entries.size());
        for (auto& d : details) d.tags = {"t"};
        return details;
    };
    options_.batch_size = 3;
    const auto outcome = scan();
    // The third run leaves two of three places taken, with 6 rows written. One entry of sub fills
    // the batch, still at 6; the last entry then finds 9, and its own row is written at the end as
    // the tenth.
    EXPECT_EQ(asks, (std::vector<Ask>{{3, 0}, {3, 3}, {2, 6}, {1, 6}, {1, 9}}));
    ASSERT_EQ(asked.size(), 10u);
    // A directory lists its entries in no fixed order, so the last two are compared as a set.
    EXPECT_EQ((std::set<std::string>{asked[8], asked[9]}), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(outcome.scanned, 10u);
    EXPECT_EQ(row_count(), 10);
    auto locked = store_->lock();
    EXPECT_EQ(locked->query_text("SELECT count(*) FROM files WHERE tags_json = '[\"t\"]'").value(), "10");
}

TEST_F(RootScanTest, FoldersReadAheadAreTakenInTheOrderOfAScanReadingOneAtATime) {
    // Three levels of three folders, each with two files, a link to a folder and a link to a
    // file: the scan that spares the battery reads one folder at a time, the other reads ahead.
    for (const auto& a : {"a", "b", "c"})
        for (const auto& b : {"x", "y", "z"})
            for (const auto& c : {"1", "2", "3"}) {
                const fs::path folder = tree_ / a / b / c;
                touch(folder / "one.txt");
                touch(folder / "two.txt");
            }
    // Followed links would bring entries in a second time. They get no rows of their own either,
    // so the counts below ignore them.
    fs::create_directory_symlink(tree_ / "a", tree_ / "b" / "to-a");
    fs::create_symlink(tree_ / "a" / "x" / "1" / "one.txt", tree_ / "c" / "to-one.txt");
    std::vector<std::string> asked;
    hooks_.details = [&](std::span<const ScanEntry> entries) {
        for (const auto& entry : entries) asked.push_back(entry.path);
        return std::vector<IndexFileDetails>(entries.size());
    };
    options_.batch_size = 5;
    options_.battery_aware = true;
    const auto alone = scan();
    const auto one_at_a_time = std::exchange(asked, {});
    options_.battery_aware = false;
    // No identity_key hook is set here, and this second scan asks about every entry again although
    // the first has stored their rows.
    const auto ahead = scan();
    EXPECT_EQ(asked, one_at_a_time);
    // The folders on the three levels are 3, 9 and 27, and two files in each of the 27 make 54,
    // together 93.
    EXPECT_EQ(one_at_a_time.size(), 3u + 9u + 27u + 54u);
    EXPECT_EQ(ahead.scanned, alone.scanned);
    EXPECT_EQ(ahead.seen_keys, alone.seen_keys);
    EXPECT_EQ(ahead.errors, 0u);
    EXPECT_EQ(row_count(), 93);
}

TEST_F(RootScanTest, ARescanRewritesOnlyTheRowsWhoseFileChanged) {
    touch(tree_ / "same.txt");
    touch(tree_ / "grown.txt");
    touch(tree_ / "replaced.txt");
    touch(tree_ / "sub" / "inner.txt");
    // The hook reads this variable by reference, so assigning to it later swaps the file's
    // identity without touching the file on disk.
    std::string replaced_identity = "first";
    hooks_.identity_key = [&](const ScanEntry& entry) {
        return entry.path.ends_with("replaced.txt") ? replaced_identity : "id:" + entry.path;
    };
    std::vector<std::string> asked;
    hooks_.details = [&](std::span<const ScanEntry> entries) {
        std::vector<IndexFileDetails> details;
        for (const auto& entry : entries) {
            asked.push_back(fs::relative(entry.path, tree_).string());
            IndexFileDetails known;
            // The identity stored with the row has to equal what the hook gives on the next scan,
            // or an unchanged file would look replaced.
            known.identity_key = hooks_.identity_key(entry);
            known.flags_known = true;
            details.push_back(std::move(known));
        }
        return details;
    };
    const auto rescan = [&] {
        asked.clear();
        auto outcome = scan();
        std::ranges::sort(asked);
        return outcome;
    };
    ASSERT_EQ(rescan().indexed, 5u);
    EXPECT_EQ(asked.size(), 5u);

    touch(tree_ / "grown.txt", "longer");
    replaced_identity = "second";  // another file under the same name, size and times
    const auto outcome = rescan();
    EXPECT_EQ(asked, (std::vector<std::string>{"grown.txt", "replaced.txt"}));
    // The kept rows count as seen and indexed, and the kept folder was still read.
    EXPECT_EQ(outcome.scanned, 5u);
    EXPECT_EQ(outcome.indexed, 5u);
    EXPECT_TRUE(outcome.seen_keys.contains(index_path_key((tree_ / "sub" / "inner.txt").string())));
    {
        auto locked = store_->lock();
        EXPECT_EQ(locked->query_text("SELECT identity_key FROM files WHERE name = 'replaced.txt'").value(), "second");
        EXPECT_EQ(locked->query_text("SELECT size FROM files WHERE name = 'grown.txt'").value(), "6");
    }

    // Rows of another location's scan, or without the text now wanted, are written again.
    options_.location_key = "elsewhere";
    // All five rows carry the old location key and are asked about again, though no file has
    // changed.
    rescan();
    EXPECT_EQ(asked.size(), 5u);
    options_.content_indexing = true;
    hooks_.extract_text = [](const std::string&) { return std::optional<ExtractedText>(ExtractedText{"words"}); };
    // Four files lack text and are redone. The folder sub has none to extract and keeps its row.
    rescan();
    EXPECT_EQ(asked, (std::vector<std::string>{"grown.txt", "replaced.txt", "same.txt", "sub/inner.txt"}));
    // Location, identity and text now all agree with the stored rows, so no entry is asked about.
    rescan();
    EXPECT_TRUE(asked.empty());
}

TEST_F(RootScanTest, AFolderComparedInSeveralRunsKeepsEveryUnchangedRow) {
    // With batches of two, the changed files of a folder fill each batch and end the run, so
    // the folder's entries are compared in several runs against the rows stored before the scan.
    for (int i = 0; i < 6; ++i) touch(tree_ / fmt::format("f{}.txt", i));
    hooks_.identity_key = [](const ScanEntry& entry) { return "id:" + entry.path; };
    std::vector<std::string> asked;
    hooks_.details = [&](std::span<const ScanEntry> entries) {
        std::vector<IndexFileDetails> details;
        for (const auto& entry : entries) {
            asked.push_back(fs::path(entry.path).filename().string());
            IndexFileDetails known;
            known.identity_key = hooks_.identity_key(entry);
            known.flags_known = true;
            details.push_back(std::move(known));
        }
        return details;
    };
    options_.batch_size = 2;
    ASSERT_EQ(scan().indexed, 6u);
    for (int i = 0; i < 6; i += 2) touch(tree_ / fmt::format("f{}.txt", i), "grown");
    asked.clear();
    const auto outcome = scan();
    std::ranges::sort(asked);
    // f1, f3 and f5 never reach the hook in the second scan, yet they count as indexed: 3
    // rewritten and 3 kept make 6.
    EXPECT_EQ(asked, (std::vector<std::string>{"f0.txt", "f2.txt", "f4.txt"}));
    EXPECT_EQ(outcome.indexed, 6u);
    EXPECT_EQ(row_count(), 6);
}

TEST_F(RootScanTest, ASearchDuringTheFirstScanFindsTheNamesItHasPassed) {
    for (const auto* name : {"alpha", "bravo", "charlie", "delta"}) touch(tree_ / fmt::format("{}.txt", name));
    // Rows written one at a time, each found once its batch is written; or names searchable as
    // soon as their folder is read, each found while its details are asked and its row waits.
    struct Case {
        std::size_t batch_size;
        bool names_before_rows;
    };
    for (const Case c : {Case{1, false}, Case{kMaxScanBatch, true}}) {
        SCOPED_TRACE(c.names_before_rows);
        // The second case must start without rows, or it would no longer be a first scan.
        ASSERT_TRUE(clear_index_tables(*store_));
        options_.batch_size = c.batch_size;
        options_.names_before_rows = c.names_before_rows;
        std::vector<std::string> passed;
        std::vector<SearchItem> found;
        hooks_.details = [&](std::span<const ScanEntry> entries) {
            // Asked for one entry at a time, each after the last one's batch was written; or for
            // the whole folder before any is written.
            if (!c.names_before_rows && !passed.empty()) append(found, search(passed.back()));
            for (const auto& entry : entries) {
                passed.push_back(fs::path(entry.path).filename().string());
                if (c.names_before_rows) append(found, search(passed.back()));
            }
            auto details = std::vector<IndexFileDetails>(entries.size());
            // Not admitted after all: its name goes with the scan.
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (c.names_before_rows && fs::path(entries[i].path).filename() == "delta.txt") {
                    // The listing has already made delta.txt searchable; only the details reveal
                    // it as hidden, after it was found.
                    details[i].hidden = true;
                    details[i].flags_known = true;
                }
            return details;
        };
        scan();
        ASSERT_EQ(passed.size(), 4u);
        std::vector<std::string> names;
        for (const auto& item : found) {
            names.push_back(item.name);
            // A name whose row waits is answered from what its folder's listing gave.
            EXPECT_EQ(item.indexed, !c.names_before_rows);
            EXPECT_EQ(item.kind, "text");
            EXPECT_EQ(item.size, 1u);
            EXPECT_TRUE(item.modified_ms);
        }
        // With a batch of one, an entry is searched for on the next call, and the last entry has
        // no next call, so three of the four names are found. With names first all four are,
        // delta.txt included.
        EXPECT_EQ(names, std::vector<std::string>(passed.begin(), passed.end() - (c.names_before_rows ? 0 : 1)));
        // After the scan every answer is a row's, as without names before rows.
        for (const auto* name : {"alpha.txt", "bravo.txt", "charlie.txt"}) {
            const auto after = search(name);
            ASSERT_EQ(after.size(), 1u) << name;
            EXPECT_TRUE(after.front().indexed);
        }
        // Empty exactly in the case that hid it: no row was written, and the waiting name went
        // with the scan.
        EXPECT_EQ(search("delta.txt").empty(), c.names_before_rows);
    }
}

TEST_F(RootScanTest, RowsAndNamesNotYetWrittenAreAnsweredAsOneOrderedList) {
    // Sizes grow with the number, from 1 byte for file0 to 10 for file9, so falling size means
    // file9 down to file0. Which files have rows at the third run depends on the order of the
    // directory listing, so rows and waiting names can alternate in the result.
    for (int i = 0; i < 10; ++i)
        touch(tree_ / fmt::format("file{}.txt", i), std::string(static_cast<std::size_t>(i + 1), 'x'));
    options_.batch_size = 3;
    options_.names_before_rows = true;
    int calls = 0;
    std::vector<std::string> whole;
    std::vector<std::vector<std::string>> pages;
    std::vector<std::uint64_t> totals;
    std::size_t indexed = 0;
    hooks_.details = [&](std::span<const ScanEntry> entries) {
        // The third run: two batches of three are written, four names wait.
        if (++calls == 3) {
            for (const auto& item : search("file", 20, 0, "size", "desc")) {
                whole.push_back(item.name);
                indexed += item.indexed ? 1 : 0;
            }
            // Offsets 0, 4 and 8 give pages of 4, 4 and 2. Paging rows and names separately could
            // repeat or lose entries at the borders, and each page must report the full total of
            // 10.
            for (std::uint64_t offset = 0; offset < 12; offset += 4) {
                IndexQueryResult page = search_page("file", 4, offset, "size", "desc");
                totals.push_back(page.total);
                pages.emplace_back();
                for (const auto& item : page.items) pages.back().push_back(item.name);
            }
        }
        return std::vector<IndexFileDetails>(entries.size());
    };
    scan();
    std::vector<std::string> expected;
    for (int i = 9; i >= 0; --i) expected.push_back(fmt::format("file{}.txt", i));
    EXPECT_EQ(whole, expected);
    EXPECT_EQ(indexed, 6u);
    EXPECT_EQ(totals, (std::vector<std::uint64_t>{10, 10, 10}));
    std::vector<std::string> paged;
    for (const auto& page : pages) paged.insert(paged.end(), page.begin(), page.end());
    EXPECT_EQ(paged, expected);
}

TEST_F(RootScanTest, ARowThatAnotherWriterCommitsReplacesItsWaitingName) {
    touch(tree_ / "sub" / "later.txt");
    touch(tree_ / "first.txt");
    // The large batch keeps the scan from writing rows while the hook runs, so until the write
    // below first.txt exists only as a waiting name.
    options_.batch_size = kMaxScanBatch;
    options_.names_before_rows = true;
    std::vector<std::vector<SearchItem>> found;
    hooks_.details = [&](std::span<const ScanEntry> entries) {
        for (const auto& entry : entries) {
            if (fs::path(entry.path).filename() != "first.txt") continue;
            IndexFileRecord record;
            record.location_key = options_.location_key;
            record.path = entry.path;
            record.name = "first.txt";
            record.folder = tree_.string();
            record.kind = "text";
            record.comment = "from elsewhere";
            // As the watcher would: the row, not the waiting name, is answered, once.
            EXPECT_TRUE(write_index_batch(*store_, {record}, *clock_));
            found.push_back(search("first"));
            // Clearing the tables removes the committed row, so an answer to the next search could
            // only be a stale waiting name.
            EXPECT_TRUE(clear_index_tables(*store_));
            found.push_back(search("first"));
        }
        return std::vector<IndexFileDetails>(entries.size());
    };
    scan();
    ASSERT_EQ(found.size(), 2u);
    ASSERT_EQ(found[0].size(), 1u);
    EXPECT_TRUE(found[0][0].indexed);
    EXPECT_EQ(found[0][0].comment, "from elsewhere");
    // Emptied tables take the waiting names with them.
    EXPECT_TRUE(found[1].empty());
}

TEST_F(RootScanTest, ARootThatHoldsRowsOfAnotherLocationLeavesSearchesToTheRows) {
    touch(tree_ / "shared.txt");
    touch(tree_ / "waiting.txt");
    // An outer location has indexed the file already.
    IndexFileRecord outer;
    // This is the key of the parent folder: the row lies inside the scanned root but belongs to
    // another location.
    outer.location_key = index_path_key(temp_.path().string());
    outer.path = (tree_ / "shared.txt").string();
    outer.name = "shared.txt";
    outer.folder = tree_.string();
    outer.kind = "text";
    ASSERT_TRUE(write_index_batch(*store_, {outer}, *clock_));
    options_.batch_size = kMaxScanBatch;
    options_.names_before_rows = true;
    std::size_t shared = 0, waiting = 0;
    hooks_.details = [&](std::span<const ScanEntry> entries) {
        shared = search("shared").size();
        waiting = search("waiting").size();
        return std::vector<IndexFileDetails>(entries.size());
    };
    scan();
    EXPECT_EQ(shared, 1u);
    // names_before_rows is on, yet waiting.txt is not found during the scan: with another
    // location's row under the root, no names are offered early.
    EXPECT_EQ(waiting, 0u);
}

TEST_F(RootScanTest, NamesAreFoundAheadOfTheScanAsTheIndexWillHoldThem) {
    touch(tree_ / "a" / "one.txt");
    touch(tree_ / "a" / ".hidden" / "no.txt");
    touch(tree_ / "b" / "node_modules" / "no.js");
    touch(tree_ / "b" / "c" / "d" / "deepest.txt");
    touch(tree_ / "data" / "no.db");
    fs::create_symlink(tree_ / "a", tree_ / "b" / "link");
    options_.exclusion_patterns = {"node_modules"};
    options_.skip_folders = {(tree_ / "data").string()};
    options_.batch_size = kMaxScanBatch;
    options_.names_before_rows = true;
    std::vector<std::string> ahead;
    bool asked = false;
    hooks_.details = [&](std::span<const ScanEntry> entries) {
        // Before the scan has gone below the root, the walk ahead of it reads the whole tree.
        if (!asked) {
            asked = true;
            // Waits about 20 seconds at most, 2000 pauses of 10 ms, for the deepest name to turn
            // up. If it never does, the loop ends and the comparison below fails instead of the
            // test hanging.
            for (int wait = 0; wait < 2000 && search("deepest").empty(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (const auto& item : search_page("", 100, 0, "path", "asc").items)
                ahead.push_back(fs::relative(item.path, tree_).string());
        }
        return std::vector<IndexFileDetails>(entries.size());
    };
    scan();
    // This is the same byte order as in the SQL query, so the two lists compare element by
    // element. The names read ahead must leave out hidden, excluded, skipped and linked entries
    // just as the rows do.
    std::sort(ahead.begin(), ahead.end());
    EXPECT_EQ(ahead, stored_paths());
}

TEST_F(RootScanTest, StopMidScanKeepsWhatWasCollected) {
    for (int i = 0; i < 10; ++i) touch(tree_ / fmt::format("f{}.txt", i));
    int asked = 0;
    // The sixth ask is the first to say stop: one for the root and four before entries have
    // passed, so the fifth entry is not taken. The four collected before it are still written as
    // rows.
    hooks_.should_stop = [&] { return ++asked > 5; };
    const auto outcome = scan();
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.scanned, 4u);  // one ask for the root, one before each entry
    EXPECT_EQ(row_count(), 4);
    EXPECT_EQ(reports_.back(), (RootScanProgress{"", kScanCancelled, 4, 4}));
}

TEST_F(RootScanTest, FoldersSixtyFourLevelsDownAreReadAndNoDeeper) {
    fs::path deep = tree_;
    for (int level = 1; level <= 66; ++level) deep /= "d";
    touch(deep / "bottom.txt");
    scan();
    // Folders at depths 1..65 get rows (65 is recorded inside the folder at depth 64); 66 is never seen.
    EXPECT_EQ(row_count(), 65);
}

TEST_F(RootScanTest, ABindMountedLoopIsReadOnce) {
    touch(tree_ / "sub" / "a.txt");
    fs::create_directories(tree_ / "sub" / "loop");
    // A plain bind shows the tree without the new mount itself, so inside loop there is another
    // sub with its a.txt. A scan that read it would add those paths again under sub/loop.
    if (::mount(tree_.c_str(), (tree_ / "sub" / "loop").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "bind mounts need privileges this run lacks";
    // Set only once the mount has succeeded, so TearDown does not try to detach a folder that was
    // never mounted.
    mounted_ = (tree_ / "sub" / "loop").string();
    scan();
    // The loop folder keeps its own row; only its contents are left out, being the root that was
    // already read.
    EXPECT_EQ(stored_paths(), (std::vector<std::string>{"sub", "sub/a.txt", "sub/loop"}));
}

TEST(VirtualFileSystems, KernelTreesAreRecognised) {
    EXPECT_TRUE(is_virtual_file_system(0x9fa0));       // proc
    EXPECT_TRUE(is_virtual_file_system(0x62656572));   // sysfs
    EXPECT_FALSE(is_virtual_file_system(0xEF53));      // ext4
    // tmpfs keeps its files in memory, but they are ordinary files, so it does not count as
    // virtual.
    EXPECT_FALSE(is_virtual_file_system(0x01021994));  // tmpfs
}

}  // namespace
}  // namespace tervane::search
