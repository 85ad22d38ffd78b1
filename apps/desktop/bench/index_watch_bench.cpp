// The index watcher over a tree of many folders, beside `inotifywait -r -m` watching the same
// tree: the time to set up the watches for each, as a ratio; then files created all over the
// tree, and the time from the last creation until the index holds every one of them.
// The user's inotify watch limit bounds the tree (each side needs one watch per folder).
// Usage: tervane_index_watch_bench [FOLDERS [FILES]]   (defaults 100000 and 100000, capped)

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "search/index_watcher.hpp"
#include "search/index_worker.hpp"
#include "settings/settings_store.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/testing/temp_dir.hpp"

// Handed to posix_spawnp so that the child gets this process's environment. It is declared outside
// the namespaces because the C library's variable is a global one.
extern char** environ;

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t kFoldersPerParent = 100;
constexpr auto kCatchUpLimit = 60s;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Stays 0 when the file cannot be read, which run() takes as no known limit and so applies no cap.
std::size_t watch_limit() {
    std::ifstream in("/proc/sys/fs/inotify/max_user_watches");
    std::size_t limit = 0;
    in >> limit;
    return limit;
}

// Two levels: parents of kFoldersPerParent folders each.
std::vector<fs::path> make_tree(const fs::path& root, std::size_t folders) {
    std::vector<fs::path> made;
    // Parents count towards the total, so a full group is 101 folders: 250 gives p0 and p1 with
    // 100 each, then p2 with 47. A parent is made before its children because create_directory
    // makes one level only. The root itself is not in the list.
    for (std::size_t i = 0; made.size() < folders; ++i) {
        const fs::path parent = root / ("p" + std::to_string(i));
        fs::create_directory(parent);
        made.push_back(parent);
        for (std::size_t j = 0; j < kFoldersPerParent && made.size() < folders; ++j) {
            made.push_back(parent / ("f" + std::to_string(j)));
            fs::create_directory(made.back());
        }
    }
    return made;
}

// Until inotifywait says its watches are set; -1 when it did not start or never said so.
double inotifywait_setup_ms(const fs::path& root) {
    int err[2];
    if (::pipe(err) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // inotifywait reports its progress on stderr, so that is what the pipe carries, while the
    // events on stdout are dropped.
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<std::string> args = {"inotifywait", "-r", "-m", root.string()};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // These pointers lead into the strings of args, which therefore must not change or go away
    // before the spawn.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed along with this, before the first read: while it was open,
    // read would never report the end of the pipe, and a child that exited early would leave the
    // loop below waiting forever.
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    double elapsed = -1;
    // posix_spawnp returns an error number rather than -1, so only 0 means there is a child to
    // read from, signal and reap.
    if (started == 0) {
        std::string said;
        char chunk[256];
        for (ssize_t got = 0; (got = ::read(err[0], chunk, sizeof chunk)) > 0;) {
            said.append(chunk, static_cast<std::size_t>(got));
            // The whole text so far is searched, as one read may end in the middle of the message.
            if (said.find("Watches established") != std::string::npos) {
                elapsed = ms_since(start);
                break;
            }
        }
        ::kill(pid, SIGTERM);
        // With -m the tool runs until it is stopped. Waiting for its exit leaves no zombie and
        // frees its watches before the catch-up part needs its own.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(err[0]);
    return elapsed;
}

std::int64_t file_rows(search::IndexStore& index) {
    auto locked = index.lock();
    // Folders have rows too and would otherwise count towards the number of files waited for. A
    // failed query ends up as -1, below any target, so the caller simply polls again.
    auto count = locked->query_text("SELECT COUNT(*) FROM files WHERE kind != 'folder'");
    const std::optional<std::string> text = count ? *count : std::nullopt;
    return std::stoll(text.value_or("-1"));
}

int run(std::size_t folders, std::size_t files) {
    const std::size_t limit = watch_limit();
    // Ours and inotifywait's never run at once, but the catch-up's watcher does beside the index.
    if (limit > 1000 && folders + 1000 > limit) {
        // Keeps 1000 watches in reserve: a limit of 65536 turns 100000 folders into 64536. The
        // test for a limit above 1000 keeps the unsigned subtraction from wrapping round.
        std::printf("folders capped at %zu by the inotify watch limit %zu\n", limit - 1000, limit);
        folders = limit - 1000;
    }
    // Declared before the stores, so it is destroyed after them and their folder outlives them.
    test_support::TempDir temp("tervane-watch-bench");
    const fs::path tree = temp / "tree";
    fs::create_directory(tree);
    const auto made = make_tree(tree, folders);
    std::printf("tree: %zu folders\n", made.size());

    core::AppDirectories dirs;
    dirs.config = temp / "app" / "config";
    dirs.data = temp / "app" / "data";
    auto settings = std::make_shared<SettingsStore>(dirs.config, default_settings(), false);
    auto index = search::open_index_store(dirs.data / "index.db").value();
    auto service = std::make_shared<SearchService>(dirs, index, settings, nullptr);
    if (!search::insert_index_location(*index, tree.string(), service->clock())) return 1;

    auto start = Clock::now();
    auto watch = watch_trees_with_inotify({tree.string()});
    const double ours_ms = ms_since(start);
    if (!watch || watch->watched_roots != 1) return 1;
    // Gives up our watches before inotifywait sets up its own; both sets together could exceed the
    // user's limit.
    watch->source.reset();
    const double theirs_ms = inotifywait_setup_ms(tree);
    // A ratio of 0.00 means that inotifywait gave no time, not that ours was fast; the catch-up
    // part runs all the same.
    std::printf("watch set-up: tervane %.1f ms, inotifywait %.1f ms, ratio %.2f (target at most 1.5)\n", ours_ms,
                theirs_ms, theirs_ms > 0 ? ours_ms / theirs_ms : 0.0);

    start_index_watcher(*service);
    std::this_thread::sleep_for(500ms);
    // Files go round the folders in turn: 100000 over 64536 folders puts a second one in the first
    // 35464. The number in the name keeps them distinct, and each stream closes at the end of its
    // statement, so the last file is complete before the clock is read.
    for (std::size_t i = 0; i < files; ++i)
        std::ofstream(made[i % made.size()] / ("n" + std::to_string(i) + ".txt")) << 'x';
    const auto last = Clock::now();
    // Polls until every file has a row or kCatchUpLimit has passed, so lost events cannot hang the
    // run. The result may be late by one 100 ms sleep and the time of a query.
    while (file_rows(*index) < static_cast<std::int64_t>(files) && Clock::now() - last < kCatchUpLimit)
        std::this_thread::sleep_for(100ms);
    const double catch_up_ms = ms_since(last);
    // Counted afresh, since the loop may have ended on its time limit; a number below the total
    // shows that. The exit code is 0 either way.
    std::printf("catch-up: %lld of %zu files indexed %.0f ms after the last creation (target within 5000 ms)\n",
                static_cast<long long>(file_rows(*index)), files, catch_up_ms);
    // Stopped while the service, the index and the temporary folder still exist; they go when this
    // function returns.
    stop_index_watcher(*service);
    return 0;
}

}  // namespace
}  // namespace tervane::desktop

int main(int argc, char** argv) {
    try {
        // stoul throws on text that does not start with a number, which ends in the handler below
        // with exit code 1.
        const std::size_t folders = argc > 1 ? std::stoul(argv[1]) : 100'000;
        const std::size_t files = argc > 2 ? std::stoul(argv[2]) : 100'000;
        return tervane::desktop::run(folders, files);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "index watch benchmark: %s\n", error.what());
        return 1;
    }
}
