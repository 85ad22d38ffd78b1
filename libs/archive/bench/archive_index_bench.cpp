// Indexing a ZIP, a solid 7z and a TAR.GZ of 100000 entries, beside the listings of `7zz l` and
// `bsdtar -tf` of the same archives: median times, and the ratio to the faster tool.
// Usage: tervane_archive_index_bench   (run on the release preset; needs 7zz and bsdtar)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tervane/archive/archive_index.hpp"
#include "tervane/testing/bench_timing.hpp"
#include "tervane/testing/reference_tool.hpp"
#include "tervane/testing/temp_dir.hpp"

extern char** environ;

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kEntries = 100'000;
constexpr std::size_t kFolders = 100;
constexpr int kRounds = 5;

// Runs a tool in `folder` with its output discarded; false when it could not run or failed.
bool run_tool(std::vector<std::string> args, const fs::path& folder) {
    return test_support::run_reference_tool(std::move(args), {.folder = folder, .output = std::nullopt}) == 0;
}

double median_ms(const std::function<bool()>& run) { return test_support::median_ms(kRounds, run); }

void report(const char* label, double ours, double seven_zip, double bsdtar) {
    const double faster = seven_zip < 0 ? bsdtar : bsdtar < 0 ? seven_zip : std::min(seven_zip, bsdtar);
    std::printf("%-8s tervane %8.1f ms   7zz l %8.1f ms   bsdtar -tf %8.1f ms   ratio to the faster %.2f\n", label,
                ours, seven_zip, bsdtar, ours / faster);  // -1: not measured
}

int run() {
    test_support::TempDir dir("tervane-archive-bench");
    const fs::path tree = dir / "tree";
    for (std::size_t i = 0; i < kEntries; ++i) {
        const fs::path file = tree / ("folder-" + std::to_string(i % kFolders)) /
                              ("file-" + std::to_string(i) + ".txt");
        if (i < kFolders) fs::create_directories(file.parent_path());
        std::ofstream(file) << i;
    }
    if (!run_tool({"7zz", "a", "-tzip", "-mx=1", (dir / "a.zip").native(), "."}, tree) ||
        !run_tool({"7zz", "a", "-t7z", "-mx=1", "-ms=on", (dir / "a.7z").native(), "."}, tree) ||
        !run_tool({"bsdtar", "-czf", (dir / "a.tar.gz").native(), "."}, tree)) {
        std::fprintf(stderr, "7zz and bsdtar are needed to make the archives\n");
        return 1;
    }
    const auto index = [&](const char* name, ArchiveFormat format) {
        return median_ms([&] {
            const auto built = build_archive_index(dir / name, format, std::nullopt, kMaxArchiveEntries);
            return built && built->rows.size() > kEntries;
        });
    };
    const auto tool = [&](std::vector<std::string> args) {
        return median_ms([&] { return run_tool(args, dir.path()); });
    };
    report("ZIP", index("a.zip", ArchiveFormat::zip), tool({"7zz", "l", "a.zip"}), tool({"bsdtar", "-tf", "a.zip"}));
    report("7z", index("a.7z", ArchiveFormat::seven_z), tool({"7zz", "l", "a.7z"}), tool({"bsdtar", "-tf", "a.7z"}));
    // 7zz l lists a .tar.gz as the one file inside the gzip stream, so bsdtar is the reference.
    report("TAR.GZ", index("a.tar.gz", ArchiveFormat::tar_gz), -1, tool({"bsdtar", "-tf", "a.tar.gz"}));
    return 0;
}

}  // namespace
}  // namespace tervane::archive

// A failed file operation while making the archives ends the run with its message.
int main() try { return tervane::archive::run(); } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
