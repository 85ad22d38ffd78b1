// One command answered by tervane-invoke as a whole process (from its start to its exit, the
// answer or the job's end read on the way), beside the tool a user would reach for, on the same
// fixture, in the same rounds, alternating; the median of 5 rounds, the load average before and
// after. Each side runs once first, so both find the fixture's metadata cached. Where a command
// has two references, each is timed in the same rounds and the faster one's median counts. Run
// it on the release build, over a folder on a tmpfs with 4 GiB free. Needs 7zz, bsdtar, fdupes,
// vips and vipsthumbnail.
// Usage: tervane_command_invoke_bench [FOLDER] [--only WORD]...   (default: the temporary folder;
// with --only, just the commands whose label holds one of the words)

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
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

// An odd number of rounds gives the median a single middle value.
constexpr int kRounds = 5;

using Reference = std::function<double(const fs::path& work)>;

// One timed run of each side returns its milliseconds; `make` builds the fixture once.
struct Scenario {
    const char* label;
    double target;  // the ratio to the faster reference that is asked for
    // Called once before the timed rounds, and not timed. Scenarios share one work folder, so a
    // builder may find files that an earlier scenario left there.
    std::function<void(const fs::path& work)> make;
    std::function<double(const fs::path& work, const fs::path& tool)> ours;
    // Needs at least one entry, because run() starts its comparison from theirs.front().
    std::vector<Reference> theirs;
};

// steady_clock never goes backwards, so a change of the system time during a run cannot distort
// the result.
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void write_file(const fs::path& file, const std::string& data) {
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    // A single write must take all the data; a short write counts as a failure and ends the bench,
    // so no fixture is measured with truncated files.
    if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) test_support::fail_run(1);
    ::close(fd);
}

// `folders` folders of `files` files each, file i holding i % 97 * 41 bytes.
void make_tree(const fs::path& root, int folders, int files) {
    // Twenty leaf folders share one parent: folder 45 becomes d2/e45. With 500 folders of 199
    // files, that is 99 500 files, 500 leaves and 25 parents, about the 100 000 entries in the
    // label; 250 folders give about 50 000. File sizes run from 0 to 96 * 41 = 3936 bytes.
    for (int f = 0; f < folders; ++f) {
        const fs::path folder = root / ("d" + std::to_string(f / 20)) / ("e" + std::to_string(f));
        fs::create_directories(folder);
        for (int i = 0; i < files; ++i)
            write_file(folder / ("f" + std::to_string(i) + ".txt"),
                       std::string(static_cast<std::size_t>(i % 97) * 41, static_cast<char>('a' + f % 26)));
    }
}

// For building fixtures, untimed. An exit status other than 0 ends the bench, since the rounds
// that follow would measure a missing or partial fixture.
void run_or_fail(std::vector<std::string> arguments, const fs::path& folder) {
    if (test_support::run_reference_tool(std::move(arguments), {.folder = folder, .output = std::nullopt}) != 0)
        test_support::fail_run(2);
}

// 10 000 small files side by side, so the listing's answer carries every entry, as `7zz l` does.
void make_archive(const fs::path& work, const std::vector<std::string>& seven_zip_options) {
    // The ZIP and the 7z listing pack the same tree, so whichever scenario comes second skips
    // writing the 10 000 files again.
    const fs::path tree = work / "flat";
    if (!fs::exists(tree)) {
        fs::create_directories(tree);
        for (int i = 0; i < 10'000; ++i)
            write_file(tree / ("entry-" + std::to_string(i) + ".txt"),
                       std::string(static_cast<std::size_t>(i % 300), 'z'));
    }
    std::vector<std::string> arguments = {"7zz", "a"};
    // The options also carry the archive's path and the "." to pack. 7zz runs inside the tree, so
    // entries are stored by bare name, at the archive's top level.
    arguments.insert(arguments.end(), seven_zip_options.begin(), seven_zip_options.end());
    run_or_fail(std::move(arguments), tree);
}

// `args` is inserted as it stands and must already be valid JSON; `command` is not escaped either,
// so it has to be a plain name.
std::string command_line(const std::string& command, const std::string& args) {
    return R"({"command":")" + command + R"(","args":)" + args + "}";
}

std::string archive_listing(const fs::path& archive) {
    // The location is the archive's path followed by the byte 0x1F, with nothing after it. JSON
    // does not allow that byte raw in a string, so the path has to go through quote_json_string.
    const std::string path = archive.string() + "\x1F";
    return command_line("list_archive_directory",
                        R"({"location":{"provider":"archive","path":)" + core::json::quote_json_string(path) +
                            R"(,"display":)" + core::json::quote_json_string(archive.filename().string()) + "}}");
}

// 12 570 files: 2 514 contents, each in five places.
void make_duplicates(const fs::path& root) {
    // File i has the same bytes in each copy folder, and its number keeps it apart from the
    // others. Size alone does not: files 200 and 400 are both 11 bytes long, "content 200" and
    // "content 400", so a finder has to read contents as well.
    for (int copy = 0; copy < 5; ++copy) {
        const fs::path folder = root / ("copy-" + std::to_string(copy));
        fs::create_directories(folder);
        for (int i = 0; i < 2'514; ++i)
            write_file(folder / ("f" + std::to_string(i)),
                       "content " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 200) * 53, 'd'));
    }
}

double run_invoke(const fs::path& tool, const fs::path& home, const std::string& request,
                  std::string_view done_marker = {}) {
    // The clock starts before the pipes are set up and stops after finish(), so starting and
    // ending the process count, as they do for the reference tools.
    const auto start = Clock::now();
    InvokePipes invoke(tool, home);
    invoke.send(request);
    // Without a marker the command's answer ends the wait. A command that starts a job is answered
    // before the job is done, so its caller passes text that appears in the output at the job's
    // end.
    if (done_marker.empty())
        invoke.read_until_answered(false);
    else
        invoke.read_until(done_marker);
    invoke.finish();
    return ms_since(start);
}

double run_reference(const std::vector<std::string>& arguments) {
    const auto start = Clock::now();
    // A tool that fails ends the bench; otherwise its early exit would be recorded as a fast time.
    if (test_support::run_reference_tool(arguments) != 0) test_support::fail_run(2);
    return ms_since(start);
}

// One command in the bench's own home, answered once.
std::function<double(const fs::path&, const fs::path&)> answered(std::function<std::string(const fs::path&)> request) {
    // The request builder is moved into the returned function, which outlives this call. Building
    // the request happens before run_invoke starts its clock. The same home serves each round,
    // unlike the thumbnail scenario's.
    return [request = std::move(request)](const fs::path& work, const fs::path& tool) {
        return run_invoke(tool, work / "home", request(work));
    };
}

// Delays building the arguments until a run, because the work folder is not known when the
// scenarios are listed.
Reference tool_run(std::function<std::vector<std::string>(const fs::path&)> arguments) {
    return [arguments = std::move(arguments)](const fs::path& work) { return run_reference(arguments(work)); };
}

void empty_folder(const fs::path& folder) {
    // remove_all accepts a folder that does not exist, so the first round needs no special case.
    fs::remove_all(folder);
    fs::create_directories(folder);
}

// 1 GiB in 10 000 files of 105 KiB, packed as TAR.GZ and as ZIP; the tree goes once it is packed.
void make_extraction(const fs::path& work) {
    // Two scenarios use this builder. The second finds both archives and returns; without the
    // check it would write and pack the whole tree again, as the tree is deleted below.
    if (fs::exists(work / "payload.tar.gz") && fs::exists(work / "payload.zip")) return;
    const fs::path tree = work / "payload";
    for (int f = 0; f < 100; ++f) {
        const fs::path folder = tree / ("d" + std::to_string(f));
        fs::create_directories(folder);
        // The 10 000 files hold 107 374 bytes plus a number of one to four digits, in total just
        // over 1 GiB. The number makes each file's content different, though the fill letter
        // repeats after 26.
        for (int i = 0; i < 100; ++i)
            write_file(folder / ("f" + std::to_string(i)),
                       std::string(107'374, static_cast<char>('a' + (f + i) % 26)) + std::to_string(f * 100 + i));
    }
    // Both packers run inside the tree on ".", so the archives hold relative paths and unpack
    // straight into the output folder.
    run_or_fail({"bsdtar", "-czf", (work / "payload.tar.gz").string(), "."}, tree);
    run_or_fail({"7zz", "a", "-tzip", (work / "payload.zip").string(), "."}, tree);
    // Frees about 1 GiB before the rounds begin to extract the same amount.
    fs::remove_all(tree);
}

std::function<double(const fs::path&, const fs::path&)> extract_with_tervane(std::string archive) {
    return [archive = std::move(archive)](const fs::path& work, const fs::path& tool) {
        // Emptied before run_invoke starts its clock, so deleting the previous round's 10 000
        // files is not timed. The reference extractors below clear the same folder in the same
        // way, and each side starts from an empty one.
        empty_folder(work / "out");
        const std::string request = command_line(
            "start_operation", R"({"request":{"kind":"extract","archive":)" +
                                   core::json::quote_json_string((work / archive).string() + "\x1F") +
                                   R"(,"destination":)" + core::json::quote_json_string((work / "out").string()) +
                                   "}}");
        // The marker makes the run last until the extraction reports that it is completed, not
        // just until the operation is accepted.
        return run_invoke(tool, work / "home", request, R"("status":"completed")");
    };
}

Reference extract_with_bsdtar(std::string archive) {
    return [archive = std::move(archive)](const fs::path& work) {
        empty_folder(work / "out");
        return run_reference({"bsdtar", "-xf", (work / archive).string(), "-C", (work / "out").string()});
    };
}

Reference extract_with_seven_zip(std::string archive) {
    return [archive = std::move(archive)](const fs::path& work) {
        empty_folder(work / "out");
        // `x` keeps the folder structure, `-bd` turns off the progress display, and 7zz wants the
        // output folder joined to `-o` without a space.
        return run_reference({"7zz", "x", "-bd", "-o" + (work / "out").string(), (work / archive).string()});
    };
}

constexpr int kPictures = 200;

// 200 camera-sized JPEGs (3000x2000 of noise, so they do not shrink to nothing).
void make_pictures(const fs::path& work) {
    fs::create_directories(work / "pictures");
    run_or_fail({"vips", "gaussnoise", "noise.v", "3000", "2000"}, work);
    // Only p0.jpg is encoded; the other 199 are copies of it, so each picture costs the same to
    // decode. The text in brackets is a save option for vips and not part of the file name.
    run_or_fail({"vips", "copy", "noise.v", "pictures/p0.jpg[Q=90]"}, work);
    // copy_file reports an error when its target exists, so this builder can run only once in a
    // work folder.
    for (int i = 1; i < kPictures; ++i)
        fs::copy_file(work / "pictures" / "p0.jpg", work / "pictures" / ("p" + std::to_string(i) + ".jpg"));
    fs::remove(work / "noise.v");
}

// A fresh home each round: nothing is in the thumbnail cache yet.
double thumbnails_with_tervane(const fs::path& work, const fs::path& tool) {
    // Cleared before run_invoke starts its clock, so the deletion is not timed.
    empty_folder(work / "thumb-home");
    std::string requests;
    // All 200 pictures go into one command, with the ids r0 to r199, so the process starts once
    // and its answer covers the whole batch.
    for (int i = 0; i < kPictures; ++i) {
        if (i > 0) requests += ',';
        requests += R"({"requestId":"r)" + std::to_string(i) + R"(","path":)" +
                    core::json::quote_json_string((work / "pictures" / ("p" + std::to_string(i) + ".jpg")).string()) +
                    R"(,"size":256})";
    }
    return run_invoke(tool, work / "thumb-home", command_line("get_thumbnails", R"({"requests":[)" + requests + "]}"));
}

// vipsthumbnail in four processes of 50 pictures each, all four timed together.
double thumbnails_with_vips(const fs::path& work) {
    empty_folder(work / "thumbs");
    const auto start = Clock::now();
    std::vector<std::thread> runs;
    runs.reserve(4);
    // Each thread captures its own copy of `part`, since the loop variable moves on while the
    // thread runs. `work` can be captured by reference because the threads are joined before this
    // function returns.
    for (int part = 0; part < 4; ++part)
        runs.emplace_back([&work, part] {
            // vipsthumbnail replaces %s with the input's base name, so the four processes write to
            // one folder without overwriting each other's files.
            std::vector<std::string> arguments = {"vipsthumbnail", "-s", "256", "-o",
                                                  (work / "thumbs" / "%s.png").string()};
            // Steps of four share out the pictures: part 0 takes p0, p4 and so on up to p196, part
            // 3 takes p3 up to p199.
            for (int i = part; i < kPictures; i += 4)
                arguments.push_back((work / "pictures" / ("p" + std::to_string(i) + ".jpg")).string());
            if (test_support::run_reference_tool(std::move(arguments)) != 0) test_support::fail_run(2);
        });
    // The time is read only after all four have ended, so it is that of the slowest process.
    for (auto& run : runs) run.join();
    return ms_since(start);
}

std::vector<Scenario> scenarios() {
    // Each row gives label, target, fixture builder, our run and the references. The label is also
    // what --only searches, so renaming one changes which words select it.
    return {
        {"archive listing, ZIP of 10000",
         1.5,
         [](const fs::path& w) { make_archive(w, {"-tzip", "-mx=1", (w / "a.zip").string(), "."}); },
         answered([](const fs::path& w) { return archive_listing(w / "a.zip"); }),
         {tool_run([](const fs::path& w) { return std::vector<std::string>{"7zz", "l", (w / "a.zip").string()}; })}},
        {"archive listing, solid 7z of 10000",
         1.5,
         [](const fs::path& w) { make_archive(w, {"-t7z", "-mx=1", "-ms=on", (w / "a.7z").string(), "."}); },
         answered([](const fs::path& w) { return archive_listing(w / "a.7z"); }),
         {tool_run([](const fs::path& w) { return std::vector<std::string>{"7zz", "l", (w / "a.7z").string()}; })}},
        {"disk usage of 100000",
         1.3,
         [](const fs::path& w) { make_tree(w / "usage", 500, 199); },
         answered([](const fs::path& w) {
             // The fixture builder, this request and the du call must name the same folder, or the
             // two sides would measure different trees.
             return command_line("scan_disk_usage", R"({"request":{"root":)" +
                                                        core::json::quote_json_string((w / "usage").string()) + "}}");
         }),
         {tool_run([](const fs::path& w) { return std::vector<std::string>{"du", "-s", (w / "usage").string()}; })}},
        {"Get Info of 50000",
         1.3,
         [](const fs::path& w) { make_tree(w / "info", 250, 199); },
         answered([](const fs::path& w) {
             return command_line("get_file_info",
                                 R"({"paths":[)" + core::json::quote_json_string((w / "info").string()) + "]}");
         }),
         {tool_run(
             [](const fs::path& w) { return std::vector<std::string>{"du", "-s", "-b", (w / "info").string()}; })}},
        {"duplicates of 12570",
         1.0,
         [](const fs::path& w) { make_duplicates(w / "dupes"); },
         answered([](const fs::path& w) {
             return command_line("find_duplicates", R"({"request":{"roots":[)" +
                                                        core::json::quote_json_string((w / "dupes").string()) + "]}}");
         }),
         {tool_run(
             [](const fs::path& w) { return std::vector<std::string>{"fdupes", "-r", (w / "dupes").string()}; })}},
        {"thumbnails of 200 JPEGs at 256", 1.3, make_pictures, thumbnails_with_tervane, {thumbnails_with_vips}},
        // `7zz x` on a .tar.gz takes off the gzip layer alone, so bsdtar is the one reference there.
        {"extract TAR.GZ, 1 GiB in 10000",
         1.2,
         make_extraction,
         extract_with_tervane("payload.tar.gz"),
         {extract_with_bsdtar("payload.tar.gz")}},
        {"extract ZIP, 1 GiB in 10000",
         1.2,
         make_extraction,
         extract_with_tervane("payload.zip"),
         {extract_with_bsdtar("payload.zip"), extract_with_seven_zip("payload.zip")}},
    };
}

bool chosen(const Scenario& scenario, const std::vector<std::string_view>& words) {
    if (words.empty()) return true;
    const std::string_view label = scenario.label;
    // A plain, case-sensitive substring search: "ZIP" selects the ZIP listing and the ZIP
    // extraction, while "zip" selects nothing.
    return std::ranges::any_of(words, [&](std::string_view word) { return label.find(word) != label.npos; });
}

int run(int argc, char** argv) {
    fs::path folder = fs::temp_directory_path();
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Each --only takes one word, and ++i steps over it so that it is not read as the folder.
        // Words add up over several --only; of several folders the last one counts.
        if (argument == "--only" && i + 1 < argc)
            words.emplace_back(argv[++i]);
        else
            folder = argument;
    }
    // The process id keeps two benches in the same folder apart, and lets the whole work folder be
    // deleted at the end.
    const fs::path work = folder / ("tervane-command-bench-" + std::to_string(::getpid()));
    // The tool is expected one level above the bench's own folder; if that folder cannot be found,
    // the path starts from the current directory.
    const auto tool = core::current_executable_folder().value_or(".") / ".." / "tervane-invoke";
    fs::create_directories(work / "home");
    std::printf("load average before: %s\n", test_support::load_average().c_str());
    std::printf("%-36s %12s %14s %8s %8s\n", "command", "reference ms", "tervane ms", "ratio", "target");
    for (const Scenario& scenario : scenarios()) {
        // Skipped before make(), so a command that was not chosen costs no time or space for its
        // fixture.
        if (!chosen(scenario, words)) continue;
        scenario.make(work);
        for (const Reference& reference : scenario.theirs) (void)reference(work);
        (void)scenario.ours(work, tool);
        // One list of times for each reference, in the order of scenario.theirs.
        std::vector<std::vector<double>> theirs(scenario.theirs.size());
        std::vector<double> ours;
        for (int round = 0; round < kRounds; ++round) {
            for (std::size_t r = 0; r < theirs.size(); ++r) theirs[r].push_back(scenario.theirs[r](work));
            ours.push_back(scenario.ours(work, tool));
        }
        // The median is taken for each reference first and the smallest median then wins, so one
        // lucky round of a slower tool does not decide. With medians of 900 and 700 ms the
        // reference is 700, and our 840 ms prints as 1.20x.
        double reference_ms = test_support::median_of(theirs.front());
        for (const auto& times : theirs) reference_ms = std::min(reference_ms, test_support::median_of(times));
        const double our_ms = test_support::median_of(ours);
        // The target is only printed beside the ratio; missing it does not change the exit status.
        std::printf("%-36s %12.1f %14.1f %7.2fx %7.2fx\n", scenario.label, reference_ms, our_ms, our_ms / reference_ms,
                    scenario.target);
        // Output to a pipe or file is buffered, so the flush shows each row as soon as its command
        // is done.
        std::fflush(stdout);
    }
    std::printf("load average after: %s\n", test_support::load_average().c_str());
    fs::remove_all(work);
    return 0;
}

}  // namespace
}  // namespace tervane::desktop

int main(int argc, char** argv) { return tervane::desktop::run(argc, argv); }
