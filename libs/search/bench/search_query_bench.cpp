// Name queries against an index of 1 000 000 file rows at the default page of 2000, beside
// plocate over a database that updatedb built of the same tree on disk, each plocate query a
// process of its own. Prints p50 and p95 per query and over the whole mix, and their ratios.
// Usage: tervane_search_query_bench [work folder [index folder]]   (release preset; needs plocate)

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tervane/core/clock.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/index_query.hpp"
#include "tervane/search/index_store.hpp"
#include "tervane/testing/temp_dir.hpp"

#include "bench_tree.hpp"
#include "tervane/testing/fail_run.hpp"

namespace tervane::search {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Rows per write_index_batch call, and so per transaction.
constexpr std::size_t kBatch = 256;
// Samples per query; percentile picks its elements from this many times, so fewer rounds bring p95
// closer to the plain maximum.
constexpr int kRounds = 15;
// Given as the limit to both sides, so neither returns more rows than the other may.
constexpr std::uint64_t kPage = 2000;

// Builds the rows from the naming rules in bench_tree.hpp without reading the disk, so size and
// metadata keep their defaults. It stops at the first batch that fails; batches written before it
// stay in the index.
bool fill_index(IndexStore& store, const fs::path& tree, const core::Clock& clock) {
    const std::string location = index_path_key(tree.string());
    std::vector<IndexFileRecord> batch;
    for (std::size_t f = 0; f < bench::kFolders; ++f) {
        const std::string folder = bench::folder_of(tree, f).string();
        for (std::size_t k = 0; k < bench::kFilesPerFolder; ++k) {
            IndexFileRecord r;
            r.location_key = location;
            // The number runs on across folders: with 100 files per folder, k = 5 in folder 2
            // gives 205.
            r.name = bench::file_name(f * bench::kFilesPerFolder + k);
            r.path = folder + "/" + r.name;
            // Derived from the full path, so it differs for each row; the path must be set first.
            r.identity_key = "path:" + r.path;
            r.folder = folder;
            r.extension = lower_extension(r.name);
            // No MIME type is passed, which leaves the extension to decide the kind.
            r.kind = kind_for_extension(r.name, std::nullopt, false);
            r.modified_ms = 1'700'000'000'000;
            batch.push_back(std::move(r));
            // Clearing after each full batch keeps only up to 256 records in memory, however large
            // the tree is.
            if (batch.size() == kBatch) {
                if (!write_index_batch(store, batch, clock)) return false;
                batch.clear();
            }
        }
    }
    // Writes the remainder: 1 000 000 rows make 3906 full batches and leave 64. With nothing left
    // over, the empty test answers true without a write.
    return batch.empty() || write_index_batch(store, batch, clock);
}

// One search in both notations. The view points at a string literal, so it stays valid for the
// whole run.
struct Query {
    std::string_view ours;
    std::vector<std::string> plocate;  // the arguments after the database and the limit
};

// Takes the vector by value, so sorting leaves the caller's samples in their order. The position
// is rounded down without interpolation: for 15 times, 0.5 * 14 gives element 7 and 0.95 * 14 =
// 13.3 gives element 13, the second largest. The vector must not be empty, as size() - 1 would
// wrap around.
double percentile(std::vector<double> times, double p) {
    std::ranges::sort(times);
    return times[static_cast<std::size_t>(p * static_cast<double>(times.size() - 1))];
}

int run(int argc, char** argv) {
    std::optional<test_support::TempDir> temp;
    const fs::path work = bench::work_folder(argc, argv, "tervane-search-bench", temp);
    const fs::path tree = work / "tree";
    const fs::path plocate_db = work / "plocate.db";
    const auto clock = core::system_clock();

    std::printf("making %zu files on disk...\n", bench::kFolders * bench::kFilesPerFolder);
    if (!fs::exists(tree) && !bench::make_tree(tree)) return std::fprintf(stderr, "could not make the tree\n"), 1;
    // Made only once per work folder; a tree that is changed by hand needs this file deleted to be
    // seen by plocate.
    if (!fs::exists(plocate_db) && !bench::run_tool({"updatedb", "-l", "0", "-U", tree.string(), "-o",
                                                     plocate_db.string(), "--prune-bind-mounts", "0"}))
        return std::fprintf(stderr, "updatedb is needed (package plocate)\n"), 1;

    // The index may live elsewhere (a memory file system), as it takes about 1 GB.
    const fs::path index_folder = argc > 2 ? fs::path(argv[2]) : work;
    fs::create_directories(index_folder);
    // The program reads the names into memory on a thread of its own after the first search;
    // here the first search reads them, so that every timed one meets them read.
    auto store = open_index_store(index_folder / "index.db", {.clock = clock, .name_table = NameTableReading::at_once});
    if (!store) return std::fprintf(stderr, "could not open the index\n"), 1;
    // An index kept from an earlier run is filled again only when it holds fewer file rows than
    // the tree has files.
    if (count_index_rows(**store).files < bench::kFolders * bench::kFilesPerFolder) {
        std::printf("filling the index...\n");
        const auto start = Clock::now();
        if (!fill_index(**store, tree, *clock)) return std::fprintf(stderr, "could not fill the index\n"), 1;
        std::printf("filled in %.1f s\n", std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (!(*store)->fts_available()) std::printf("note: full-text search is unavailable\n");
    {
        // An untimed-mix warm-up: its duration is printed by itself and never enters the
        // percentiles below.
        IndexQuery first;
        first.all_indexed = true;
        const auto start = Clock::now();
        if (!run_index_query(**store, first)) return std::fprintf(stderr, "the first search failed\n"), 1;
        std::printf("first search, reading the names into memory: %.0f ms\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }

    // The pairs are near equivalents, not equal searches. plocate looks for ".pdf" anywhere in the
    // path, and for "report -draft" it is given only the word to include, so its side leaves
    // nothing out.
    const std::vector<Query> queries = {
        {"quasar", {"quasar"}},
        {"report", {"report"}},
        {"ext:pdf", {".pdf"}},
        {"kind:image", {"-r", "\\.(jpg|png)$"}},
        {"\"annual report\"", {"annual report"}},
        {"report -draft", {"report"}},
    };
    std::vector<double> ours_all, theirs_all;
    std::printf("%-18s %10s %10s %10s %10s %9s\n", "query", "ours p50", "ours p95", "plocate p50", "plocate p95",
                "matches");
    for (const auto& q : queries) {
        auto parsed = parse_search_query(q.ours, false);
        // Parsing can fail, or succeed with no node; both end as an empty optional and stop the
        // run. The node lives outside the rounds because each request holds only a pointer to it.
        const std::optional<QueryNode> node = parsed ? std::move(parsed).value() : std::nullopt;
        if (!node) return std::fprintf(stderr, "query does not parse: %s\n", std::string(q.ours).c_str()), 1;
        std::vector<double> ours, theirs;
        std::uint64_t total = 0;
        // Both sides run in turn within a round, so a slow spell of the machine tends to touch
        // both and not just one.
        for (int round = 0; round < kRounds; ++round) {
            IndexQuery request;
            request.query = &*node;
            request.all_indexed = true;
            request.limit = kPage;
            request.now = clock->now_epoch_ms();
            // The request is filled in before the clock starts, so only the search itself is
            // timed.
            const auto start = Clock::now();
            auto answer = run_index_query(**store, request);
            ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (!answer) return std::fprintf(stderr, "query failed: %s\n", answer.error().message.c_str()), 1;
            total = answer->total;

            // "-l" caps plocate at the same page. The arguments are also built before its timer
            // starts, but starting the process is inside the measurement.
            std::vector<std::string> args = {"plocate", "-d", plocate_db.string(), "-l", std::to_string(kPage)};
            args.insert(args.end(), q.plocate.begin(), q.plocate.end());
            const auto tool_start = Clock::now();
            if (!bench::run_tool(args)) return std::fprintf(stderr, "plocate is needed\n"), 1;
            theirs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - tool_start).count());
        }
        // The view is copied into a std::string because %s needs a terminating zero, which a
        // string_view does not promise.
        std::printf("%-18s %8.2f ms %8.2f ms %8.2f ms %8.2f ms %9llu\n", std::string(q.ours).c_str(),
                    percentile(ours, 0.5), percentile(ours, 0.95), percentile(theirs, 0.5), percentile(theirs, 0.95),
                    static_cast<unsigned long long>(total));
        // The raw times are pooled, not the percentiles of each query, so every query weighs the
        // same in the mix.
        ours_all.insert(ours_all.end(), ours.begin(), ours.end());
        theirs_all.insert(theirs_all.end(), theirs.begin(), theirs.end());
    }
    // Six queries of 15 rounds give 90 samples, so these are elements 44 and 84 of the sorted
    // times.
    const double p50 = percentile(ours_all, 0.5), p95 = percentile(ours_all, 0.95);
    const double their50 = percentile(theirs_all, 0.5), their95 = percentile(theirs_all, 0.95);
    // Times are divided here, so a ratio below 1 means the index answers faster than plocate.
    std::printf("mix: ours p50 %.2f ms p95 %.2f ms; plocate p50 %.2f ms p95 %.2f ms; ratio p50 %.2fx p95 %.2fx\n", p50,
                p95, their50, their95, p50 / their50, p95 / their95);
    return 0;
}

}  // namespace
}  // namespace tervane::search

// Failures that run tests for itself come back as 1; filesystem calls without an error_code, such
// as create_directories, leave it as exceptions instead.
int main(int argc, char** argv) {
    return tervane::test_support::run_reporting_failure("benchmark failed",
                                                        [&] { return tervane::search::run(argc, argv); });
}
