// The search index through tervane-invoke as a whole process with a fresh home, beside the walk
// a reference tool makes of the same tree, in the same rounds: from add_index_location to the
// first search that finds the name in the deepest folder and to get_index_status showing every
// file indexed (beside `find -printf '%s %T@ %p\n'`); a restart over the indexed tree until its
// start-up rescan ends (beside the same find); a search with no index, answered by the live walk,
// for a name found once (beside `find -iname`); and the watcher's catch-up with many new files
// from the last one's creation. Medians of 3 rounds, the load average before and after. Run it on
// the release build over a folder on a tmpfs.
// Usage: tervane_index_build_bench [--only=index|build|live] [FOLDER [FILES...]]
//   (defaults: every part, the temporary folder, 100000; "index" is all but the live search, "build"
//   the build and the restart alone)

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "invoke_pipes.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_writer.hpp"
#include "tervane/testing/bench_timing.hpp"
#include "tervane/testing/fail_run.hpp"
#include "tervane/testing/reference_tool.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRounds = 3;
constexpr std::size_t kFilesPerFolder = 1000;
constexpr std::size_t kNewFiles = 100'000;
// A search is cheap while it finds nothing; the status counts every row, so it is asked for
// less often, as a page would refresh it.
constexpr auto kSearchEvery = 50ms;
constexpr auto kStatusEvery = 250ms;
// One word, which the full text narrows to the one row.
constexpr std::string_view kDeepName = "zyxwvneedle.txt";
constexpr std::string_view kDeepWord = "zyxwvneedle";

using test_support::load_average;
using test_support::median_of;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Empty, so that a million of them fit a small tmpfs; each is still opened for its metadata.
void make_file(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) test_support::fail_run(1);
    ::close(fd);
}

// Folders of kFilesPerFolder files, and below the last one a chain of three folders whose end
// holds the one file of its name. Returns the count of entries an index holds for it.
std::uint64_t make_tree(const fs::path& root, std::size_t files) {
    std::uint64_t entries = 0;
    fs::path last;
    for (std::size_t folder = 0; folder * kFilesPerFolder < files; ++folder) {
        last = root / ("folder-" + std::to_string(folder));
        fs::create_directories(last);
        ++entries;
        for (std::size_t i = 0; i < kFilesPerFolder && folder * kFilesPerFolder + i < files; ++i, ++entries)
            make_file(last / ("file-" + std::to_string(folder) + "-" + std::to_string(i) + ".txt"));
    }
    const fs::path deepest = last / "deep" / "deeper" / "deepest";
    fs::create_directories(deepest);
    make_file(deepest / kDeepName);
    return entries + 4;
}

// The i-th of the new files, spread over the tree's folders.
fs::path new_file(const fs::path& tree, std::uint64_t entries, std::size_t i) {
    const std::size_t folders = std::max<std::size_t>((entries - 4) / (kFilesPerFolder + 1), 1);
    return tree / ("folder-" + std::to_string(i % folders)) / ("new-" + std::to_string(i) + ".txt");
}

double run_find(std::vector<std::string> arguments) {
    const auto start = Clock::now();
    if (test_support::run_reference_tool(std::move(arguments)) != 0) test_support::fail_run(2);
    return ms_since(start);
}

class Session {
public:
    Session(const fs::path& tool, const fs::path& home) : invoke_(tool, home) {}
    ~Session() { invoke_.finish(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    core::json::Value call(std::string_view command, const std::string& args) {
        invoke_.send(R"({"command":")" + std::string(command) + R"(","args":)" + args + "}");
        auto answer = core::json::parse(invoke_.read_answer());
        if (!answer || !answer->contains("resolve")) {
            std::fprintf(stderr, "%s failed\n", std::string(command).c_str());
            test_support::fail_run(1);
        }
        return std::move(answer->at("resolve"));
    }
    core::json::Value status() { return call("get_index_status", "{}"); }
    std::size_t found(const std::string& query, const std::string& scope) {
        return call("search_items",
                    R"({"request":{"requestId":"b","query":)" + core::json::quote_json_string(query) + scope + "}}")
            .at("items")
            .size();
    }
    // Waits, taking the events meanwhile as a window would.
    void pause(std::chrono::milliseconds time) { invoke_.take_events_for(time); }
    // Until the status shows `entries` rows and no job running (after one has run, when `ran`).
    void wait_indexed(std::uint64_t entries, bool ran) {
        for (;;) {
            const auto state = status();
            if (state.at("fileCount").get<std::uint64_t>() >= entries && !state.at("indexing").get<bool>() &&
                (!ran || !state.at("progress").is_null()))
                return;
            pause(kStatusEvery);
        }
    }

private:
    InvokePipes invoke_;
};

// Which parts of a round run: the index's build and restart, its watcher, and the live search.
struct Parts {
    bool index = true;
    bool watcher = true;
    bool live = true;
};

struct Figures {
    std::vector<double> walk, first_found, indexed, restart, find_name, live, catch_up;
};

void index_round(const fs::path& tool, const fs::path& home, const fs::path& tree, std::uint64_t entries, bool watcher,
                 Figures& figures) {
    fs::remove_all(home);
    figures.walk.push_back(run_find({"find", tree.string(), "-printf", "%s %T@ %p\n"}));
    {
        Session session(tool, home);
        const auto start = Clock::now();
        session.call("add_index_location", R"({"path":)" + core::json::quote_json_string(tree.string()) + "}");
        const std::string all_indexed = R"(,"allIndexed":true)";
        while (session.found(std::string(kDeepWord), all_indexed) == 0) session.pause(kSearchEvery);
        figures.first_found.push_back(ms_since(start));
        session.wait_indexed(entries, false);
        figures.indexed.push_back(ms_since(start));
    }
    {
        const auto start = Clock::now();
        Session session(tool, home);
        session.wait_indexed(entries, true);
        figures.restart.push_back(ms_since(start));
        if (!watcher) {
            fs::remove_all(home);
            return;
        }

        // New files all over the tree while the watcher runs; timed from the last one.
        for (std::size_t i = 0; i < kNewFiles; ++i) make_file(new_file(tree, entries, i));
        const auto last = Clock::now();
        session.wait_indexed(entries + kNewFiles, false);
        figures.catch_up.push_back(ms_since(last));
    }
    for (std::size_t i = 0; i < kNewFiles; ++i) fs::remove(new_file(tree, entries, i));

    fs::remove_all(home);
}

void live_round(const fs::path& tool, const fs::path& home, const fs::path& tree, Figures& figures) {
    figures.find_name.push_back(run_find({"find", tree.string(), "-iname", std::string(kDeepName)}));
    fs::remove_all(home);
    {
        Session session(tool, home);
        const std::string roots = R"(,"scopeRoots":[{"path":)" + core::json::quote_json_string(tree.string()) +
                                  R"(,"recursive":true}])";
        session.status();  // the search is timed in a running program, not its start
        const auto start = Clock::now();
        if (session.found(std::string(kDeepWord), roots) != 1) test_support::fail_run(3);
        figures.live.push_back(ms_since(start));
    }
    fs::remove_all(home);
}

void one_round(const fs::path& tool, const fs::path& work, const fs::path& tree, std::uint64_t entries, Parts parts,
               Figures& figures) {
    const fs::path home = work / "home";
    if (parts.index) index_round(tool, home, tree, entries, parts.watcher, figures);
    if (parts.live) live_round(tool, home, tree, figures);
}

int run(int argc, char** argv) {
    Parts parts;
    int first = 1;
    if (argc > 1 && std::string_view(argv[1]).starts_with("--only=")) {
        const std::string_view only = std::string_view(argv[1]).substr(7);
        if (only != "index" && only != "build" && only != "live") {
            std::fprintf(stderr, "--only takes index, build or live: %s\n", argv[1]);
            return 2;
        }
        parts = {only != "live", only == "index", only == "live"};
        first = 2;
    }
    const fs::path work = (argc > first ? fs::path(argv[first]) : fs::temp_directory_path()) /
                          ("tervane-index-bench-" + std::to_string(::getpid()));
    std::vector<std::size_t> counts;
    for (int i = first + 1; i < argc; ++i) {
        const std::string_view text = argv[i];
        std::size_t count = 0;
        if (const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
            error != std::errc() || end != text.data() + text.size() || count == 0) {
            std::fprintf(stderr, "not a count of files: %s\n", argv[i]);
            return 2;
        }
        counts.push_back(count);
    }
    if (counts.empty()) counts.push_back(100'000);
    const auto tool = core::current_executable_folder().value_or(".") / ".." / "tervane-invoke";
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it comes, also into a file
    std::printf("load average before: %s\n", load_average().c_str());
    for (const std::size_t files : counts) {
        const fs::path tree = work / "tree";
        const std::uint64_t entries = make_tree(tree, files);
        Figures figures;
        for (int round = 0; round < kRounds; ++round) one_round(tool, work, tree, entries, parts, figures);
        std::printf("%zu files (%llu entries):\n", files, static_cast<unsigned long long>(entries));
        if (parts.index) {
            const double walk = median_of(figures.walk);
            const double indexed = median_of(figures.indexed);
            std::printf("  find -printf %9.1f ms\n", walk);
            std::printf("  first search finding the deepest name %9.1f ms  %6.2fx find -printf (target at most 3x)\n",
                        median_of(figures.first_found), median_of(figures.first_found) / walk);
            std::printf("  every file indexed %9.1f ms  %6.1f s per million files (target at most 60 s)\n", indexed,
                        indexed / 1000.0 * 1e6 / static_cast<double>(entries));
            std::printf("  restart until its rescan ends %9.1f ms  %6.2fx find -printf (target at most 2x)\n",
                        median_of(figures.restart), median_of(figures.restart) / walk);
            if (parts.watcher)
                std::printf("  watcher catch-up of %zu new files %9.1f ms after the last (target at most 5000 ms)\n",
                            kNewFiles, median_of(figures.catch_up));
        }
        if (parts.live) {
            const double find_name = median_of(figures.find_name);
            std::printf("  live search %9.1f ms beside find -iname %9.1f ms  %6.2fx (target at most 1.5x)\n",
                        median_of(figures.live), find_name, median_of(figures.live) / find_name);
        }
        fs::remove_all(tree);
    }
    std::printf("load average after: %s\n", load_average().c_str());
    fs::remove_all(work);
    return 0;
}

}  // namespace
}  // namespace tervane::desktop

int main(int argc, char** argv) {
    return tervane::test_support::run_reporting_failure("index benchmark",
                                                        [&] { return tervane::desktop::run(argc, argv); });
}
