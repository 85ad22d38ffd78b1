// Indexing a tree of 1 000 000 files the way the index worker does (the root scan with its
// batch writes, full text on, content off), beside updatedb over the same tree into its own
// database and `find -printf` as the floor of any walk. Prints files per second of the three,
// their ratios, the scan's peak memory and the index's size.
// Usage: tervane_index_scan_bench [work folder [index folder]]   (release preset; needs plocate)

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_tree.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/root_scan.hpp"
#include "tervane/testing/fail_run.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::search {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Wall time in seconds as a fraction, taken on the steady clock so that a change of the system
// time cannot bend a measurement.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The overload with an error_code does not throw but answers the largest uintmax_t on failure, so
// a missing log file is turned into 0 here instead of being printed as a huge size.
std::uintmax_t size_or_zero(const fs::path& path) {
    std::error_code ignored;
    const auto size = fs::file_size(path, ignored);
    return ignored ? 0 : size;
}

int run(int argc, char** argv) {
    // Declared at the top of run because a folder held in it must outlast both the tree and the
    // open index.
    std::optional<test_support::TempDir> temp;
    const fs::path work = bench::work_folder(argc, argv, "tervane-index-bench", temp);
    const fs::path tree = work / "tree";
    // An existing tree is used again, so a named work folder pays for making it once. The comma
    // prints the message and then returns 1.
    if (!fs::exists(tree) && !bench::make_tree(tree)) return std::fprintf(stderr, "could not make the tree\n"), 1;
    // Folders count as entries beside their files: 10 folders of 100 files would give 10 * 101 =
    // 1010.
    const double files = static_cast<double>(bench::kFolders * (bench::kFilesPerFolder + 1));

    auto start = Clock::now();
    // Size and time in the format make find read each entry's status, not only its name.
    if (!bench::run_tool({"find", tree.string(), "-printf", "%s %T@ %p\n"}))
        return std::fprintf(stderr, "find failed\n"), 1;
    const double find_s = seconds_since(start);

    const fs::path updatedb_out = work / "scan-bench-plocate.db";
    start = Clock::now();
    // "-l 0" turns off the visibility check, and "-U" with "-o" keeps the run to this tree and to
    // a database of its own.
    if (!bench::run_tool(
            {"updatedb", "-l", "0", "-U", tree.string(), "-o", updatedb_out.string(), "--prune-bind-mounts", "0"}))
        return std::fprintf(stderr, "updatedb is needed (package plocate)\n"), 1;
    const double updatedb_s = seconds_since(start);

    const fs::path index_folder = argc > 2 ? fs::path(argv[2]) : work;
    fs::create_directories(index_folder);
    const fs::path index_path = index_folder / "scan-bench-index.db";
    // SQLite's log and shared-memory files go along with the database, so the scan starts from an
    // empty index and no old log is met.
    for (const auto* suffix : {"", "-wal", "-shm"}) fs::remove(index_path.string() + suffix);
    const auto clock = core::system_clock();
    auto store = open_index_store(index_path, {.clock = clock});
    if (!store) return std::fprintf(stderr, "could not open the index\n"), 1;
    RootScanOptions options;
    options.root = tree.string();
    options.location_key = index_path_key(tree.string());
    options.batch_size = kIndexWorkerBatch;
    options.exclusion_patterns = {"$RECYCLE.BIN", "System Volume Information", "node_modules", ".git"};
    RootScanHooks hooks;
    // The hook answers at once without looking at the entry, so no reading of details is part of
    // the scan's time.
    hooks.details = details_per_entry([](const std::string&, const LiveFileInfo&, bool) {
        IndexFileDetails details;
        details.flags_known = true;
        return details;
    });
    // Restarted after the store is open, which leaves opening out of the measurement.
    start = Clock::now();
    const auto outcome = scan_index_root(**store, options, hooks, *clock);
    const double scan_s = seconds_since(start);
    // RUSAGE_SELF leaves child processes out, and Linux gives ru_maxrss in kilobytes, hence the
    // division by 1024 below.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);

    const double ours = static_cast<double>(outcome.indexed) / scan_s;
    const double theirs = files / updatedb_s;
    std::printf("tervane scan  %10.0f files/s  (%llu rows in %.1f s, full text %s)\n", ours,
                static_cast<unsigned long long>(outcome.indexed), scan_s, (*store)->fts_available() ? "on" : "off");
    std::printf("updatedb      %10.0f files/s  (%.1f s)\n", theirs, updatedb_s);
    std::printf("find -printf  %10.0f files/s  (%.1f s)\n", files / find_s, find_s);
    // Rates are divided, so above 1 means the scan is faster.
    std::printf("ratio to updatedb %.2fx, to find %.2fx\n", ours / theirs, ours / (files / find_s));
    std::printf("peak memory %.0f MB; index %.0f MB (+ %.0f MB log)\n", static_cast<double>(usage.ru_maxrss) / 1024.0,
                static_cast<double>(size_or_zero(index_path)) / 1048576.0,
                static_cast<double>(size_or_zero(index_path.string() + "-wal")) / 1048576.0);
    return 0;
}

}  // namespace
}  // namespace tervane::search

int main(int argc, char** argv) {
    return tervane::test_support::run_reporting_failure("benchmark failed",
                                                        [&] { return tervane::search::run(argc, argv); });
}
