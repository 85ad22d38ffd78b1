// find_duplicates beside fdupes -r (and jdupes -r) over one mixed tree, and scan_disk_usage
// beside du -s. Run in the release build: tervane_scan_bench /dev/shm/scan-bench

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_folder.hpp"
#include "bench_timing.hpp"
#include "tervane/power/disk_usage.hpp"
#include "tervane/power/duplicates.hpp"

namespace fs = std::filesystem;
namespace power = tervane::power;

// 200 folders of 100 files make the 20000 that the printed messages state as fixed text, so a
// change here needs a change there.
constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;
constexpr double kMaxUsageRatio = 1.3;

// 20000 files in 200 folders: small and large sizes, a fifth of them copies of another file,
// a tenth alike in size and head but not in their last byte.
void make_tree(const fs::path& root) {
    // The seed is fixed and the sequence of mt19937 is set by the standard, so the draws repeat
    // from run to run.
    std::mt19937 random(7);
    std::vector<std::string> originals;
    for (int f = 0; f < kFolders; ++f) {
        // Twenty folders share a parent: folder 57 is d2/e57.
        const fs::path folder = root / ("d" + std::to_string(f / 20)) / ("e" + std::to_string(f));
        fs::create_directories(folder);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            // Kinds 0 and 1 are copies, 2 is a near copy and 3 to 9 are new content. Until an
            // original exists, each kind falls through to new content.
            const int kind = static_cast<int>(random() % 10);
            std::string content;
            if (kind < 2 && !originals.empty()) {
                content = originals[random() % originals.size()];
            } else if (kind == 2 && !originals.empty()) {
                content = originals[random() % originals.size()];
                // Size and all earlier bytes stay equal, so only a comparison that reaches the
                // last byte tells the two apart. back() needs a non-empty string, which holds
                // because originals have at least 100 bytes.
                content.back() = static_cast<char>(content.back() + 1);
            } else {
                // About one new file in eight has 200000 to 200999 bytes, the others 100 to 4099.
                const std::size_t size = random() % 8 == 0 ? 200000 + random() % 1000 : 100 + random() % 4000;
                content.resize(size);
                for (auto& c : content) c = static_cast<char>(random());
                // The cap bounds the content kept in memory; new files after the first 2000 are
                // written but never copied from.
                if (originals.size() < 2000) originals.push_back(content);
            }
            std::ofstream(folder / ("f" + std::to_string(i) + ".bin"), std::ios::binary) << content;
        }
    }
}

int run(int argc, char** argv) {
    const auto folder = bench_work_folder(argc, argv, "tervane-scan-bench");
    if (!folder) return 1;
    const fs::path tree = *folder / "tree";
    make_tree(tree);
    const auto file_system = tervane::ops::linux_file_system();
    int status = 0;

    (void)tool_seconds({"du", "-s", tree.string()});  // the tree's metadata in the cache for all
    power::DuplicateRequest request{.roots = {tree.string()}};
    std::uint64_t groups = 0;
    const double ours = seconds_of([&] {
        // The report is destroyed inside the lambda, so freeing it counts in the measured time.
        auto report = power::find_duplicates(*file_system, request);
        groups = report ? report->groups.size() : 0;
    });
    const double fdupes = tool_seconds({"fdupes", "-r", "-q", tree.string()});
    // jdupes is only for information: when it cannot run, its ratio prints as 0 and the status
    // does not change.
    const double jdupes = tool_seconds({"jdupes", "-r", "-q", tree.string()});
    std::printf(
        "find_duplicates 20000 files: %.3f s, %llu groups; fdupes -r %.3f s (ratio %.2f, needs at most 1.00); "
        "jdupes -r %.3f s (ratio %.2f)\n",
        ours, static_cast<unsigned long long>(groups), fdupes, fdupes > 0 ? ours / fdupes : 0, jdupes,
        jdupes > 0 ? ours / jdupes : 0);
    // Without a time from fdupes there is nothing to compare with, so its absence fails the run.
    if (fdupes <= 0 || ours > fdupes) status = 1;

    power::DiskUsageRequest usage{.root = tree.string()};
    const double scan = seconds_of([&] { status |= power::scan_disk_usage(*file_system, usage) ? 0 : 1; });
    const double du = tool_seconds({"du", "-s", tree.string()});
    std::printf("scan_disk_usage 20000 files: %.3f s; du -s %.3f s (ratio %.2f, needs at most %.2f)\n", scan, du,
                du > 0 ? scan / du : 0, kMaxUsageRatio);
    // A du time of 0.10 s allows the scan up to 0.13 s.
    if (du <= 0 || scan > du * kMaxUsageRatio) status = 1;
    // A folder given by the caller is kept and loses only the tree; without an argument the whole
    // work folder goes.
    if (argc <= 1)
        fs::remove_all(*folder);
    else
        fs::remove_all(tree);
    return status;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
