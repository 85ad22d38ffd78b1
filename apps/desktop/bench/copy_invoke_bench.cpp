// Copying many top-level 4 KiB files in one start_operation through tervane-invoke as a whole
// process (from its start to its exit, the job's final update read on the way), beside `cp` of
// the same files, in the same rounds, alternating; the median of 5 rounds, the load average
// before and after. Run it on the release build, best over a folder on a tmpfs.
// Usage: tervane_copy_invoke_bench [FOLDER]   (default: the temporary folder)

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "invoke_pipes.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/core/json_writer.hpp"
#include "tervane/testing/bench_timing.hpp"
#include "tervane/testing/fail_run.hpp"
#include "tervane/testing/reference_tool.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;
// Keep this ascending: run() divides the last count's median by the first one's, and the text of
// that line names 16000 and 1000 outright.
constexpr std::size_t kCounts[] = {1'000, 4'000, 16'000};
constexpr std::size_t kFileBytes = 4096;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<std::string> make_files(const fs::path& folder, std::size_t count) {
    fs::create_directories(folder);
    const std::string data(kFileBytes, 'x');
    std::vector<std::string> paths;
    paths.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const fs::path file = folder / ("file-" + std::to_string(i) + ".dat");
        const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        // write may store fewer bytes than asked without reporting an error, as on a nearly full
        // disk, so its count is compared with the full size; -1 is a mismatch too.
        if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
            test_support::fail_run(1);
        ::close(fd);
        paths.push_back(file.string());
    }
    return paths;
}

// Called by both runs before their clock starts, so each copy meets an existing, empty folder and
// neither the deletion nor an overwrite of older copies is timed.
void empty_folder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

double run_cp(const std::vector<std::string>& sources, const fs::path& destination) {
    empty_folder(destination);
    // -t puts the destination first, so the sources can follow as a plain tail of the list.
    std::vector<std::string> arguments = {"cp", "-t", destination.string()};
    arguments.insert(arguments.end(), sources.begin(), sources.end());
    const auto start = Clock::now();
    if (test_support::run_reference_tool(std::move(arguments)) != 0) test_support::fail_run(2);
    return ms_since(start);
}

double run_invoke(const fs::path& tool, const fs::path& home, const std::vector<std::string>& sources,
                  const fs::path& destination) {
    empty_folder(destination);
    std::string request = R"({"command":"start_operation","args":{"request":{"kind":"copy","sources":[)";
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // The comma goes before every source but the first: a and b give ["a","b"], and a single
        // source gets none.
        if (i > 0) request += ',';
        request += core::json::quote_json_string(sources[i]);
    }
    // The three braces close the request, the args and the whole message, in that order.
    request += R"(],"destination":)" + core::json::quote_json_string(destination.string()) + "}}}";
    // The request is already built here, so the timed span starts with the launch of the process
    // and, as the clock is read again only after finish(), includes its end.
    const auto start = Clock::now();
    InvokePipes invoke(tool, home);
    invoke.send(request);
    // Only the job's whole final snapshot has this status; its items say "done".
    invoke.read_until(R"("status":"completed")");
    invoke.finish();
    return ms_since(start);
}

int run(int argc, char** argv) {
    // The process id keeps two runs in the same folder apart, and the last remove_all takes only
    // this subfolder, not the folder the user named.
    const fs::path work = (argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path()) /
                          ("tervane-copy-bench-" + std::to_string(::getpid()));
    const auto tool = core::current_executable_folder().value_or(".") / ".." / "tervane-invoke";
    // One home serves every round and every count; nothing here clears it in between, so what one
    // run leaves in it is there for the next.
    const fs::path home = work / "home";
    std::printf("load average before: %s\n", test_support::load_average().c_str());
    std::printf("%8s %12s %14s %8s\n", "files", "cp ms", "tervane ms", "ratio");
    std::vector<double> ours;
    for (const std::size_t count : kCounts) {
        // The sources are made once per count and reread in every round. The destination is shared
        // by both tools, each of which first clears what the other left.
        const auto sources = make_files(work / ("src-" + std::to_string(count)), count);
        const fs::path destination = work / ("dst-" + std::to_string(count));
        std::vector<double> reference, invoked;
        for (int round = 0; round < kRounds; ++round) {
            reference.push_back(run_cp(sources, destination));
            invoked.push_back(run_invoke(tool, home, sources, destination));
        }
        const double cp_ms = test_support::median_of(reference), our_ms = test_support::median_of(invoked);
        ours.push_back(our_ms);
        std::printf("%8zu %12.1f %14.1f %7.2fx\n", count, cp_ms, our_ms, our_ms / cp_ms);
        // Removed before the next count, so the disk holds the files of one count at a time.
        fs::remove_all(work / ("src-" + std::to_string(count)));
        fs::remove_all(destination);
    }
    // Time that grows linearly with the files would give 16x here. For example, 50 ms and 900 ms
    // print 18.00x. The targets are only printed: the exit code stays 0 when they are missed.
    std::printf("16000 files / 1000 files: %.2fx (target at most 20x); at most 3x cp for 16000\n",
                ours.back() / ours.front());
    std::printf("load average after: %s\n", test_support::load_average().c_str());
    fs::remove_all(work);
    return 0;
}

}  // namespace
}  // namespace tervane::desktop

int main(int argc, char** argv) { return tervane::desktop::run(argc, argv); }
