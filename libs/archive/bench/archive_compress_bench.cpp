// Compressing a tree of many files (1 GiB in 10 000 files unless told otherwise) as ZIP and
// TAR.GZ at the normal level beside bsdtar at the same deflate level, and as 7z beside
// `7zz a -ms=off -mmt=1` (one folder per file, one thread, as ours): times and their ratios.
// Usage: tervane_archive_compress_bench [MiB] [files]   (release preset; needs bsdtar and 7zz)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tervane/archive/archive_creation.hpp"
#include "tervane/testing/reference_tool.hpp"
#include "tervane/testing/temp_dir.hpp"

extern char** environ;

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFolders = 100;

// Runs a tool in `folder` with its output discarded; false when it could not run or failed.
bool run_tool(std::vector<std::string> args, const fs::path& folder) {
    return test_support::run_reference_tool(std::move(args), {.folder = folder, .output = std::nullopt}) == 0;
}

template <class F>
double seconds_of(F&& run) {
    const auto start = Clock::now();
    if (!run()) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Text-like data: words from a small vocabulary, so deflate and LZMA have real work to do.
std::string file_content(std::mt19937_64& random, std::size_t size) {
    static const std::vector<std::string> words = {"archive ", "tervane ", "folder ", "entry ", "lorem ", "ipsum ",
                                                   "0123 ",    "delta ",   "zeta ",   "\n",     "omega ", "beta "};
    std::string out;
    out.reserve(size);
    while (out.size() < size) out += words[random() % words.size()];
    out.resize(size);
    return out;
}

void report(const char* label, double ours, const char* tool, double reference) {
    std::printf("%-7s tervane %7.2f s   %-24s %7.2f s   ratio %.2f\n", label, ours, tool, reference, ours / reference);
}

int run(std::size_t mebibytes, std::size_t files) {
    test_support::TempDir dir("tervane-compress-bench");
    const fs::path tree = dir / "tree";
    std::mt19937_64 random(42);
    const std::size_t per_file = (mebibytes << 20) / files;
    for (std::size_t i = 0; i < files; ++i) {
        const fs::path file = tree / ("folder-" + std::to_string(i % kFolders)) /
                              ("file-" + std::to_string(i) + ".txt");
        if (i < kFolders) fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << file_content(random, per_file);
    }
    const auto ours = [&](CompressFormat format, const char* name) {
        return seconds_of([&] {
            const auto made = create_archive({tree}, dir / name, {.format = format, .level = CompressionLevel::normal},
                                             {});
            fs::remove(dir / name);
            return made.has_value();
        });
    };
    const auto tool = [&](std::vector<std::string> args, const char* name) {
        return seconds_of([&] {
            const bool ok = run_tool(std::move(args), dir.path());
            fs::remove(dir / name);
            return ok;
        });
    };
    report(
        "ZIP", ours(CompressFormat::zip, "o.zip"), "bsdtar zip level 6",
        tool({"bsdtar", "--format", "zip", "--options", "zip:compression-level=6", "-cf", "t.zip", "tree"}, "t.zip"));
    report("TAR.GZ", ours(CompressFormat::tar_gz, "o.tar.gz"), "bsdtar gzip level 6",
           tool({"bsdtar", "-czf", "t.tar.gz", "--options", "gzip:compression-level=6", "tree"}, "t.tar.gz"));
    report("7z", ours(CompressFormat::seven_z, "o.7z"), "7zz a -ms=off -mmt=1",
           tool({"7zz", "a", "-ms=off", "-mmt=1", "t.7z", "tree"}, "t.7z"));
    return 0;
}

}  // namespace
}  // namespace tervane::archive

// A bad size argument or a failed file operation ends the run with its message.
int main(int argc, char** argv) try {
    const std::size_t mebibytes = argc > 1 ? std::stoul(argv[1]) : 1024;
    const std::size_t files = argc > 2 ? std::stoul(argv[2]) : 10'000;
    return tervane::archive::run(mebibytes, files);
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
