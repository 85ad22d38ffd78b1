// Looks up the tags of every item of a large folder the way a listing does (batches of 256),
// with the portable import off and on, beside the reference reader of the same attributes:
//   getfattr -R -n user.tervane.tags <folder>
// Prints the times and the ratio of the import-on pass to the reference. Run from a release build.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/content_lookups.hpp"
#include "content/portable_streams.hpp"
#include "tervane/testing/fail_run.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tervane::desktop;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kItems = 100'000;
constexpr std::size_t kStreamEvery = 5;  // 20000 of them carry a tags stream
constexpr std::size_t kListingBatch = 256;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double lookup_pass(ContentStore& store, const std::vector<std::string>& paths, bool import) {
    const auto start = Clock::now();
    std::size_t tagged = 0;
    for (std::size_t at = 0; at < paths.size(); at += kListingBatch) {
        const std::vector<std::string> batch(
            paths.begin() + static_cast<std::ptrdiff_t>(at),
            paths.begin() + static_cast<std::ptrdiff_t>(std::min(at + kListingBatch, paths.size())));
        tagged += tags_for_paths(store, batch, import).size();
    }
    const double elapsed = seconds_since(start);
    std::printf("  %zu of %zu paths tagged\n", tagged, paths.size());
    return elapsed;
}

double reference_pass(const fs::path& folder) {
    const auto start = Clock::now();
    const std::string command = "getfattr -R -n user.tervane.tags '" + folder.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    const double elapsed = seconds_since(start);
    // getfattr answers 1 when some items lack the attribute; anything else means it did not run.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::fprintf(stderr, "getfattr did not run (package attr)\n");
        std::exit(1);  // NOLINT(concurrency-mt-unsafe): the benchmark runs on one thread
    }
    return elapsed;
}

int run_bench() {
    tervane::test_support::TempDir root("tervane-content-bench");
    const auto folder = root.path() / "items";
    fs::create_directories(folder);
    fs::create_directories(root.path() / "config");
    const auto files = host_content_files();
    const std::string document = R"({"tags":[{"color":"#ff3b30","id":"red","name":"Red"}],"version":1})";

    std::vector<std::string> paths;
    paths.reserve(kItems);
    for (std::size_t i = 0; i < kItems; ++i) {
        paths.push_back((folder / ("item-" + std::to_string(i) + ".txt")).string());
        std::ofstream(paths.back()) << 'x';
        if (i % kStreamEvery == 0 &&
            !write_portable_stream(*files, paths.back(), kTagsStream, document).value_or(false)) {
            std::fprintf(stderr, "this file system keeps no user attributes\n");
            return 1;
        }
    }
    auto store = open_content_store(root.path() / "config").value();
    // The first import takes the streams in; the listing passes after it meet stored rows.
    (void)lookup_pass(*store, paths, true);

    std::printf("import off:\n");
    const double off = lookup_pass(*store, paths, false);
    std::printf("import on:\n");
    const double on = lookup_pass(*store, paths, true);
    (void)reference_pass(folder);  // warm the same caches the passes above had
    const double reference = reference_pass(folder);

    std::printf("import off  %.3f s\nimport on   %.3f s\ngetfattr -R %.3f s\nimport on / getfattr = %.2f\n", off, on,
                reference, on / reference);
    return 0;
}

}  // namespace

int main() {
    return tervane::test_support::run_reporting_failure("content lookup benchmark", [] { return run_bench(); });
}
