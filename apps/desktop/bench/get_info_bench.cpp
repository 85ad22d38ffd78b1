// Get Info of a folder whose tree holds 50 000 entries (250 folders of 199 files), the way the
// command does it, beside `du -s -b` on the same tree, both with the tree's metadata cached.
// Prints the times and their ratio (target at most 1.5). Run from a release build.
// Usage: tervane_get_info_bench [FOLDER]

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/content_files.hpp"
#include "content/content_store.hpp"
#include "content/get_info.hpp"
#include "tervane/testing/reference_tool.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tervane;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 250;
// 250 folders and 250 * 199 = 49750 files make the 50000 entries; the ten d folders above them
// come on top.
constexpr int kFilesPerFolder = 199;
constexpr int kRounds = 5;
constexpr double kTargetRatio = 1.5;

void make_tree(const fs::path& root) {
    for (int f = 0; f < kFolders; ++f) {
        // The integer division puts 25 folders under each parent: e0 to e24 in d0, e225 to e249 in
        // d9.
        const fs::path folder = root / ("d" + std::to_string(f / 25)) / ("e" + std::to_string(f));
        fs::create_directories(folder);
        // Sizes climb from an empty first file to 198 * 37 = 7326 bytes, which makes 728937 bytes
        // of file content per folder.
        for (int i = 0; i < kFilesPerFolder; ++i)
            std::ofstream(folder / ("f" + std::to_string(i) + ".txt"))
                << std::string(static_cast<std::size_t>(i) * 37, 'x');
    }
}

// Takes the fastest of kRounds runs, since other load on the machine can only add time. The work
// is called once per round, so it has to be repeatable; the start value is far above any real
// round.
template <class F>
double best_seconds(F&& work) {
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

int run(const fs::path& work) {
    const fs::path tree = work / "tree";
    make_tree(tree);
    fs::create_directories(work / "config");
    auto store = desktop::open_content_store(work / "config", {}).value();
    auto file_system = ops::linux_file_system();
    const desktop::FileInfoSources sources{*store, *file_system, *desktop::host_content_files(),
                                           *metadata::host_metadata_files()};
    std::uint64_t size = 0;
    // Sticky across rounds and shared by both measurements: one failed round on either side fails
    // the benchmark, even if later ones succeed.
    bool failed = false;
    (void)test_support::run_reference_tool({"du", "-s", "-b", tree.string()});  // the metadata cached for both
    const double ours = best_seconds([&] {
        auto records = desktop::file_info_for_paths(sources, {tree.string()}, false);
        failed = failed || !records;
        if (records) size = records->front().size;
    });
    const double du = best_seconds(
        [&] { failed = failed || test_support::run_reference_tool({"du", "-s", "-b", tree.string()}) != 0; });
    const double ratio = ours / du;
    std::printf(
        "get_file_info of a 50000-entry tree: %.4f s (%llu bytes); du -s -b %.4f s; ratio %.2f (target at most %.1f)\n",
        ours, static_cast<unsigned long long>(size), du, ratio, kTargetRatio);
    // Reads as (failed || ratio > kTargetRatio) ? 1 : 0. With 0.030 s against 0.025 s the ratio is
    // 1.2 and the exit code 0; 0.050 s gives 2.0 and 1. The figures are printed in both cases.
    return failed || ratio > kTargetRatio ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // In a folder given by the user, the tree and the config stay behind, and a second run
        // there writes the same files again.
        if (argc > 1) return run(argv[1]);
        test_support::TempDir dir{"tervane-get-info-bench"};
        return run(dir.path());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
