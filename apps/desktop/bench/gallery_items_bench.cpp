// The gallery's items (limit 5000) of a Pictures folder holding 100 000 images and videos in
// 100 folders beside find with the same name tests:
//   find <Pictures> -type f ( -iname '*.png' -o -iname '*.jpg' ... )
// First walked live (the walk stops once it holds four times its cap), then answered from the
// index after a scan of the folder. Prints the first run (cold metadata cache) and the best of
// the later ones, and their ratios to find's best of three. Run from a release build.

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/content_store.hpp"
#include "search/gallery_commands.hpp"
#include "search/search_service.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/index_store.hpp"
#include "tervane/search/root_scan.hpp"
#include "tervane/testing/fail_run.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tervane;
using namespace tervane::desktop;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;
constexpr int kRuns = 4;
// The extensions the kinds image and video hold.
constexpr std::string_view kExtensions[] = {"png",  "jpg",  "jpeg", "gif", "bmp", "webp", "svg",  "tif", "tiff", "ico",
                                            "avif", "heic", "heif", "raw", "cr2", "nef",  "arw",  "dng", "mp4",  "mkv",
                                            "webm", "avi",  "mov",  "m4v", "wmv", "mpg",  "mpeg", "flv", "3gp"};
// What the tree holds: mostly photos, some videos, and a few upper-case names.
constexpr std::string_view kMade[] = {"jpg", "JPG", "png", "heic", "mp4", "mov"};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double find_pass(const fs::path& folder) {
    std::string command = "find '" + folder.string() + "' -type f \\(";
    for (std::size_t i = 0; i < std::size(kExtensions); ++i)
        command += std::string(i ? " -o" : "") + " -iname '*." + std::string(kExtensions[i]) + "'";
    command += " \\) > /dev/null";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());  // NOLINT(cert-env33-c): the reference tool, run by hand
    const double elapsed = seconds_since(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "find did not run\n");
        std::exit(1);  // NOLINT(concurrency-mt-unsafe): the benchmark runs on one thread
    }
    return elapsed;
}

bool measure(const char* label, SearchService& service, const core::Environment& environment, double find_best) {
    std::vector<double> runs;
    runs.reserve(kRuns);
    std::size_t items = 0;
    for (int r = 0; r < kRuns; ++r) {
        const auto start = Clock::now();
        auto result = collect_gallery_items(service, environment, GalleryRequest{std::nullopt, 5000, std::nullopt});
        runs.push_back(seconds_since(start));
        if (!result) {
            std::fprintf(stderr, "gallery failed: %s\n", result.error().message.c_str());
            return false;
        }
        items = result->items.size();
    }
    const double warm = *std::min_element(runs.begin() + 1, runs.end());
    std::printf("%s: %zu items, cold %.3f s (%.2f x find), warm %.3f s (%.2f x find)\n", label, items, runs.front(),
                runs.front() / find_best, warm, warm / find_best);
    return true;
}

int run_bench() {
    tervane::test_support::TempDir root("tervane-gallery-bench");
    const fs::path home = root.path() / "home";
    const fs::path pictures = home / "Pictures";
    for (int f = 0; f < kFolders; ++f) {
        const fs::path folder = pictures / ("album-" + std::to_string(f));
        fs::create_directories(folder);
        for (int i = 0; i < kFilesPerFolder; ++i)
            std::ofstream(folder / ("IMG_" + std::to_string(i) + "." +
                                    std::string(kMade[static_cast<std::size_t>(i) % std::size(kMade)])))
                << 'x';
    }
    core::AppDirectories dirs;
    dirs.config = root.path() / "config";
    dirs.data = root.path() / "data";
    dirs.cache = root.path() / "cache";
    fs::create_directories(dirs.config);
    auto index = search::open_index_store(dirs.data / "index.db").value();
    auto content = open_content_store(dirs.config).value();
    SearchService service(dirs, index, nullptr, content);
    core::MapEnvironment environment;
    environment.set("HOME", home.string());

    std::vector<double> reference;
    reference.reserve(3);
    for (int r = 0; r < 3; ++r) reference.push_back(find_pass(pictures));
    const double find_best = *std::ranges::min_element(reference);
    std::printf("find %.3f s\n", find_best);
    if (!measure("live", service, environment, find_best)) return 1;

    (void)search::insert_index_location(*index, pictures.string(), *core::system_clock());
    search::RootScanOptions options;
    options.root = pictures.string();
    options.location_key = search::index_path_key(pictures.string());
    search::RootScanHooks hooks;
    hooks.details = search::details_per_entry([](const std::string&, const search::LiveFileInfo&, bool) {
        search::IndexFileDetails details;
        details.flags_known = true;
        return details;
    });
    const auto scanned = search::scan_index_root(*index, options, hooks, *core::system_clock());
    {
        auto locked = index->lock();
        (void)locked->run("UPDATE locations SET last_indexed_at = 1");
    }
    std::printf("indexed %llu rows\n", static_cast<unsigned long long>(scanned.indexed));
    return measure("index", service, environment, find_best) ? 0 : 1;
}

}  // namespace

int main() {
    return tervane::test_support::run_reporting_failure("gallery benchmark", [] { return run_bench(); });
}
