// The listing stream over a folder of many files, beside `find` reading the same entries:
// first-batch time, total time and peak memory, each also as a ratio to the reference run; and
// the same listing through the delivery path, as tervane-invoke writes it to a pipe that a fast
// reader empties. Run it on the release build.
// Usage: tervane_listing_bench [FOLDER]   (without one, a temporary folder of 100000 files)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "browsing/directory_stream.hpp"
#include "invoke_pipes.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/core/json_writer.hpp"
#include "tervane/testing/bench_timing.hpp"
#include "tervane/testing/fail_run.hpp"

// Measures one folder's listing three ways: a spawned `find` as the reference,
// run_directory_stream called in this process with a sink that only counts bytes, and a
// tervane-invoke process read through a pipe. run() takes or fills the folder, times the first two
// in separate groups of kRounds, then pairs the third with fresh reference runs, and prints
// medians and ratios. Peak memory has to be read between the second and third parts, since the
// children's figure covers each child waited for so far.
extern char** environ;

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFiles = 100'000;
constexpr int kRounds = 5;

// Takes every batch the way a host would, keeping only its size.
class CountingSink final : public BatchSink {
public:
    std::size_t bytes = 0;
    bool send(std::string compact_json) override {
        bytes += compact_json.size();
        return true;
    }
};

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One run of the reference, its output discarded as the sink discards ours.
double run_find(const std::string& folder) {
    // Size, modification time and type make find do more than scan names. With -maxdepth 1 it also
    // prints the folder itself, one line more than the entries.
    std::vector<std::string> args = {"find", folder, "-maxdepth", "1", "-printf", "%s %T@ %y %p\n"};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Started before the spawn and read after the wait, the clock takes in find's start and exit
    // too.
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start find\n");
        test_support::fail_run(1);
    }
    int status = 0;
    // Reaping the child also brings its peak into what peak_kib(RUSAGE_CHILDREN) reports.
    waitpid(pid, &status, 0);
    const double elapsed = ms_since(start);
    posix_spawn_file_actions_destroy(&actions);
    return elapsed;
}

struct DeliveryRun {
    double total_ms = 0;
    std::size_t bytes = 0;
};

// From the request line written to the last line of the listing read, once the tool is up.
DeliveryRun run_invoke(const fs::path& executable, const fs::path& home, const std::string& folder) {
    InvokePipes invoke(executable, home);
    // An answered small call shows that the tool is up, which keeps its launch out of the timed
    // part; it opens no channel, hence the false.
    invoke.send(R"({"command":"get_app_info"})");
    invoke.read_until_answered(false);
    const auto start = Clock::now();
    // The path may hold quotes or backslashes, so it goes in as a quoted JSON string. The batch
    // size equals the one run() asks of the stream in this process.
    invoke.send(R"({"command":"list_directory_stream","args":{"requestId":"bench","path":)" +
                core::json::quote_json_string(folder) + R"(,"batchSize":256,"onBatch":"__CHANNEL__:1"}})");
    // True waits for the channel's end marker as well as the answer, whichever comes last. The
    // result is computed before invoke's destructor waits for the tool to exit, so shutdown is not
    // timed.
    const std::size_t bytes = invoke.read_until_answered(true);
    return {ms_since(start), bytes};
}

// Linux gives ru_maxrss in KiB. For RUSAGE_CHILDREN it is the largest single child, not a sum:
// five finds peaking at 4000 KiB each still give 4000.
long peak_kib(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

int run(int argc, char** argv) {
    const std::string load_before = test_support::load_average();
    fs::path folder;
    // Guards the removal at the end: a folder named on the command line is the user's and stays.
    bool made = false;
    if (argc > 1) {
        folder = argv[1];
    } else {
        folder = fs::temp_directory_path() / ("tervane-listing-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        for (std::size_t i = 0; i < kFiles; ++i) {
            // The write below has length i % 2, so file-0.dat stays empty and file-1.dat gets one
            // byte.
            const int fd = ::open((folder / ("file-" + std::to_string(i) + ".dat")).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) {
                (void)::write(fd, "x", i % 2);
                ::close(fd);
            }
        }
        made = true;
    }

    run_find(folder.string());  // warms the directory cache for both
    std::vector<double> reference, first, total;
    for (int round = 0; round < kRounds; ++round) reference.push_back(run_find(folder.string()));

    // Both keep the last round's value; they are not sums over the rounds.
    std::uint64_t items = 0;
    std::size_t bytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        CountingSink sink;
        const std::atomic<bool> cancelled{false};
        const StreamWork work{host_folder_source(),
                              *core::system_clock(),
                              cancelled,
                              effective_batch_size(256),
                              {no_content_lookups(), no_link_info(), false, folder.string(), "bench", sink}};
        const auto start = Clock::now();
        const auto summary = run_directory_stream(work);
        total.push_back(ms_since(start));
        if (!summary) {
            std::fprintf(stderr, "listing failed: %s\n", summary.error().message.c_str());
            return 1;
        }
        first.push_back(summary->first_batch_ms.value_or(0));
        items = summary->items;
        bytes = sink.bytes;
    }
    // Must stay ahead of the tervane-invoke rounds: once such a child is waited for,
    // RUSAGE_CHILDREN could report its peak in place of find's.
    const long own_peak = peak_kib(RUSAGE_SELF), find_peak = peak_kib(RUSAGE_CHILDREN);

    // The delivery path, alternating with find so drift favours neither.
    const auto invoke_tool = core::current_executable_folder().value_or(".") / ".." / "tervane-invoke";
    // The rounds share this home, so later ones meet whatever earlier ones left in it. It sits
    // beside the made folder, not inside, and so adds no entries to that listing.
    const fs::path home = fs::temp_directory_path() / ("tervane-listing-bench-home-" + std::to_string(::getpid()));
    std::vector<double> delivered, delivery_reference;
    std::size_t delivered_bytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        delivery_reference.push_back(run_find(folder.string()));
        const DeliveryRun run = run_invoke(invoke_tool, home, folder.string());
        delivered.push_back(run.total_ms);
        delivered_bytes = run.bytes;
    }
    fs::remove_all(home);
    if (made) fs::remove_all(folder);

    const double ref = test_support::median_of(reference), first_ms = test_support::median_of(first),
                 total_ms = test_support::median_of(total);
    std::printf("folder entries           %llu (%zu bytes of batches per run)\n",
                static_cast<unsigned long long>(items), bytes);
    std::printf("find reference, median   %8.2f ms\n", ref);
    // Ratios divide by the find median: 130 ms against 100 ms prints 1.300 x. The targets are only
    // printed; missing one leaves the exit status at 0.
    std::printf("first batch, median      %8.2f ms   (%.3f x reference; target under 20 ms)\n", first_ms,
                first_ms / ref);
    std::printf("total, median            %8.2f ms   (%.3f x reference; target within 1.5 x)\n", total_ms,
                total_ms / ref);
    std::printf("peak memory              %8ld KiB  (find %ld KiB, %.2f x)\n", own_peak, find_peak,
                static_cast<double>(own_peak) / static_cast<double>(find_peak));
    // The delivery ratio uses the find runs interleaved with it, not the earlier reference.
    const double delivery_ref = test_support::median_of(delivery_reference),
                 delivery_ms = test_support::median_of(delivered);
    std::printf("through tervane-invoke to a pipe (%zu bytes read), content store and all:\n", delivered_bytes);
    std::printf("  find in the same rounds  %8.2f ms\n", delivery_ref);
    std::printf("  total, median            %8.2f ms   (%.3f x reference; target within 1.3 x)\n", delivery_ms,
                delivery_ms / delivery_ref);
    std::printf("load average before: %s; after: %s\n", load_before.c_str(), test_support::load_average().c_str());
    return 0;
}

}  // namespace
}  // namespace tervane::desktop

int main(int argc, char** argv) {
    return tervane::test_support::run_reporting_failure("listing benchmark",
                                                        [&] { return tervane::desktop::run(argc, argv); });
}
