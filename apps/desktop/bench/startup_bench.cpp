// Exec to a painted folder: the real `tervane` on a folder of 14 files, beside Nautilus started
// the same way, each on its own Xvfb screen and private session bus (dbus-run-session),
// alternating, the median of 5. Frames of the screen are taken until they stop changing for 3 s; the last change is the
// figure. For Tervane it also prints the timeline of its start from the debug lines of its log
// (state ready, web process up, page script running, first command answered) beside the frames
// (window mapped, rows drawn). Last, the resident memory of the program and its web and network
// processes with a folder of 100 000 files open, then with the small folder, summed as a system
// monitor sums them, split into their own data and mapped files, with the largest mappings of
// each. The load average is printed before and after. Run it on the release build. With
// --memory it measures only the memory, ROUNDS times, the two folders alternating, and prints
// each round and the medians.
//
//   tervane_startup_bench TERVANE [ROUNDS] [--memory]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "tervane/testing/fail_run.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultRounds = 5;
constexpr int kFolderFiles = 14;
constexpr int kLargeFolderFiles = 100'000;
constexpr auto kQuietFor = std::chrono::seconds(3);
constexpr auto kGiveUpAfter = std::chrono::seconds(40);
constexpr const char* kScreen = "1600x1000x24";

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void print_load() {
    double load[3] = {0, 0, 0};
    if (::getloadavg(load, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// Starts a program in a process group of its own with the environment given added.
pid_t spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra,
            const std::string& output = "/dev/null") {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : extra) merged[name] = value;
    std::vector<std::string> texts;
    texts.reserve(merged.size());
    for (const auto& [name, value] : merged) texts.push_back(std::string(name).append("=").append(value));
    std::vector<char*> envp, argv;
    for (auto& text : texts) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> copies = args;
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        tervane::test_support::fail_run(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

void stop_group(pid_t pid) {
    ::kill(-pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// The display and the session bus one run has to itself.
struct Session {
    std::string display;
    pid_t xvfb = 0;
    Display* x = nullptr;

    static Session open() {
        Session session;
        int number = 120;
        while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
               fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            ++number;
        session.display = ":" + std::to_string(number);
        session.xvfb = spawn({"Xvfb", session.display, "-screen", "0", kScreen, "-nolisten", "tcp"}, {});
        for (int i = 0; i < 100 && !session.x; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            session.x = XOpenDisplay(session.display.c_str());
        }
        if (!session.x) {
            std::fprintf(stderr, "Xvfb did not start\n");
            tervane::test_support::fail_run(1);
        }
        return session;
    }

    void close() {
        XCloseDisplay(x);
        stop_group(xvfb);
    }

    // A digest of the whole screen.
    std::uint64_t frame() const {
        const Window root = DefaultRootWindow(x);
        XWindowAttributes attributes;
        XGetWindowAttributes(x, root, &attributes);
        XImage* image = XGetImage(x, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        const auto* words = reinterpret_cast<const std::uint64_t*>(image->data);
        const std::size_t count = static_cast<std::size_t>(image->bytes_per_line) * image->height / 8;
        for (std::size_t i = 0; i < count; ++i) hash = (hash ^ words[i]) * 0x100000001b3ULL;
        XDestroyImage(image);
        return hash;
    }
};

// The processes of the process group whose name starts so ("WebKitWebProces": the page processes
// WebKit started; the kernel cuts names to 15 letters).
std::vector<pid_t> processes_named(pid_t group, std::string_view name) {
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    while (dirent* entry = ::readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        if (line.find("(" + std::string(name)) == std::string::npos) continue;
        // Field 5 after the name is the process group.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string state;
        pid_t parent = 0, pgrp = 0;
        rest >> state >> parent >> pgrp;
        if (pgrp == group) found.push_back(pid);
    }
    ::closedir(proc);
    return found;
}

std::vector<pid_t> web_processes(pid_t group) { return processes_named(group, "WebKitWebProces"); }
std::vector<pid_t> network_processes(pid_t group) { return processes_named(group, "WebKitNetworkPr"); }

bool web_process_running(pid_t group) { return !web_processes(group).empty(); }

// A field of a /proc file in kB ("VmRSS:" of status, "Pss:" of smaps_rollup), in MiB.
double proc_mib(pid_t pid, const char* file, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field)) return std::atof(line.c_str() + field.size()) / 1024.0;
    return 0;
}

double resident_mib(pid_t pid) { return proc_mib(pid, "status", "VmRSS:"); }
// The process's share of what it has resident: pages it shares with others (the two processes
// map the same WebKit, LLVM and GTK libraries) count once between them, not once in each.
double proportional_mib(pid_t pid) { return proc_mib(pid, "smaps_rollup", "Pss:"); }

// Resident MiB by mapping (a library, the heap, anonymous memory), largest first: where the
// figure above goes.
std::vector<std::pair<std::string, double>> largest_mappings(pid_t pid, std::size_t count) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::map<std::string, double> by_name;
    std::string line, name;
    while (std::getline(smaps, line)) {
        if (line.starts_with("Rss:")) {
            by_name[name] += std::atof(line.c_str() + 4) / 1024.0;
            continue;
        }
        // A mapping's first line: "start-end perms offset dev inode [name]"; field names end in ':'.
        std::istringstream fields(line);
        std::string range, skip, path;
        fields >> range;
        if (range.empty() || range.back() == ':') continue;
        fields >> skip >> skip >> skip >> skip >> path;
        name = path.empty() ? "[anonymous]" : fs::path(path).filename().string();
    }
    std::vector<std::pair<std::string, double>> sorted(by_name.begin(), by_name.end());
    std::ranges::sort(sorted, [](const auto& a, const auto& b) { return a.second > b.second; });
    if (sorted.size() > count) sorted.resize(count);
    return sorted;
}

// The page frames resident in any of the processes, each counted once: what the processes hold of the
// machine's memory together. A library both map counts once here, where the sum of their resident
// sizes counts it in each. Reading frame numbers needs root; without them this answers nothing.
std::optional<double> resident_together_mib(const std::vector<pid_t>& pids) {
    std::unordered_set<std::uint64_t> frames;
    for (const pid_t pid : pids) {
        const std::string proc = "/proc/" + std::to_string(pid);
        std::ifstream maps(proc + "/maps");
        const int pagemap = ::open((proc + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC);
        if (pagemap < 0) return std::nullopt;
        std::string line;
        std::vector<std::uint64_t> entries;
        while (std::getline(maps, line)) {
            std::uint64_t start = 0, end = 0;
            if (std::sscanf(line.c_str(), "%lx-%lx", &start, &end) != 2) continue;
            constexpr std::uint64_t kPage = 4096, kChunk = 4096;
            for (std::uint64_t page = start / kPage; page < end / kPage; page += kChunk) {
                entries.resize(std::min(kChunk, end / kPage - page));
                const auto bytes = static_cast<ssize_t>(entries.size() * sizeof(std::uint64_t));
                if (::pread(pagemap, entries.data(), bytes, static_cast<off_t>(page * 8)) != bytes) break;
                // Bit 63: present; bits 0-54: the frame number (zero when the caller may not see it).
                for (const std::uint64_t entry : entries)
                    if ((entry >> 63) & 1) frames.insert(entry & ((std::uint64_t{1} << 55) - 1));
            }
        }
        ::close(pagemap);
    }
    if (frames.empty() || (frames.size() == 1 && frames.contains(0))) return std::nullopt;
    return static_cast<double>(frames.size()) * 4096.0 / (1024.0 * 1024.0);
}

constexpr std::size_t kMappingsShown = 8;

struct Run {
    double last_change = 0;
    double first_change = 0;
    std::optional<double> web_process;
    std::vector<double> changes;
};

// Frames until the screen stayed the same for kQuietFor.
Run watch(const Session& session, pid_t pid, Clock::time_point exec, bool look_for_web_process) {
    Run run;
    std::uint64_t last = session.frame();
    const std::uint64_t blank = last;
    auto last_change = Clock::now();
    bool changed = false;
    while (Clock::now() - exec < kGiveUpAfter) {
        const std::uint64_t frame = session.frame();
        const auto now = Clock::now();
        if (frame != last) {
            last = frame;
            last_change = now;
            run.changes.push_back(ms_between(exec, now));
            if (!changed && frame != blank) run.first_change = ms_between(exec, now);
            changed = true;
        }
        if (look_for_web_process && !run.web_process && web_process_running(pid))
            run.web_process = ms_between(exec, now);
        if (changed && now - last_change >= kQuietFor) break;
    }
    run.last_change = ms_between(exec, last_change);
    return run;
}

// The trace lines of the start, in the log's own UTC time of day, as milliseconds since exec.
std::map<std::string, double> log_marks(const fs::path& logs, double exec_wall_ms) {
    static const std::vector<std::pair<std::string, std::string>> kMarks = {
        {"state ready", "application state ready"},
        {"page script running", "page call received"},
        {"first command answered", "page call answered"},
    };
    std::map<std::string, double> marks;
    if (!fs::exists(logs)) return marks;
    for (const auto& file : fs::directory_iterator(logs)) {
        std::ifstream in(file.path());
        std::string line;
        while (std::getline(in, line)) {
            for (const auto& [mark, text] : kMarks) {
                if (marks.contains(mark) || line.find(text) == std::string::npos) continue;
                // Lines start "YYYY-MM-DDTHH:MM:SS.mmm…".
                int hours = 0, minutes = 0;
                double seconds = 0;
                if (std::sscanf(line.c_str() + 11, "%d:%d:%lf", &hours, &minutes, &seconds) != 3) continue;
                const double wall = ((hours * 60.0 + minutes) * 60.0 + seconds) * 1000.0;
                marks[mark] = wall - exec_wall_ms;
            }
        }
    }
    return marks;
}

double wall_time_of_day_ms() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double ms = std::chrono::duration<double, std::milli>(now).count();
    return std::fmod(ms, 86'400'000.0);
}

struct TervaneRun {
    Run frames;
    std::map<std::string, double> marks;
};

// The memory of one kind of the program's processes, summed over them, in MiB.
struct ProcessMemory {
    double resident = 0;
    double share = 0;  // proportional: shared libraries counted once
    // What the processes hold of their own (heaps, the page's script heap); the rest of their
    // resident size is mapped files, the shared libraries counted once in each process.
    double anonymous = 0;
    std::vector<std::pair<std::string, double>> mappings;  // the largest, of the last process
};

struct Resident {
    ProcessMemory back_end, page, network;
    // When the screen went still, from exec, in ms.
    double still_after = 0;
    std::optional<double> together;
};

ProcessMemory process_memory(const std::vector<pid_t>& processes) {
    ProcessMemory out;
    for (const pid_t process : processes) {
        out.resident += resident_mib(process);
        out.share += proportional_mib(process);
        out.anonymous += proc_mib(process, "smaps_rollup", "Anonymous:");
        out.mappings = largest_mappings(process, kMappingsShown);
    }
    return out;
}

// What a system monitor shows: the resident size of each of the program's processes, summed.
double summed(const Resident& resident) {
    return resident.back_end.resident + resident.page.resident + resident.network.resident;
}

void print_mappings(const char* process, const std::vector<std::pair<std::string, double>>& mappings) {
    std::printf("  largest mappings of the %s (MiB):", process);
    for (const auto& [name, mib] : mappings) std::printf(" %s %.1f,", name.c_str(), mib);
    std::printf("\n");
}

void print_resident(int files, const Resident& resident) {
    const ProcessMemory& back_end = resident.back_end;
    const ProcessMemory& page = resident.page;
    const ProcessMemory& network = resident.network;
    const double all = summed(resident);
    const double anonymous = back_end.anonymous + page.anonymous + network.anonymous;
    std::printf(
        "with %d files open (still after %.0f ms): resident back end %.0f MiB + web process %.0f MiB + network "
        "process %.0f MiB = %.0f MiB = %.0f MB (target at most 400 MB)\n",
        files, resident.still_after, back_end.resident, page.resident, network.resident, all, all * 1.048576);
    std::printf(
        "  of which anonymous (the processes' own data) %.0f MiB (back end %.0f, web process %.0f, network process "
        "%.0f), mapped files %.0f MiB\n",
        anonymous, back_end.anonymous, page.anonymous, network.anonymous, all - anonymous);
    std::printf(
        "  proportional (shared libraries counted once): back end %.0f MiB + web process %.0f MiB + network "
        "process %.0f MiB = %.0f MiB\n",
        back_end.share, page.share, network.share, back_end.share + page.share + network.share);
    if (resident.together) std::printf("  resident together (each page once): %.0f MiB\n", *resident.together);
    print_mappings("back end", back_end.mappings);
    print_mappings("web process", page.mappings);
    print_mappings("network process", network.mappings);
}

TervaneRun run_tervane(const std::string& tervane, const fs::path& folder, const fs::path& work,
                       Resident* resident = nullptr) {
    const fs::path home = work / "tervane-home";
    fs::remove_all(home);
    fs::create_directories(home / "config");
    // A finished first-run setup, and the debug lines the timeline reads.
    std::ofstream(home / "config" / "settings.json")
        << R"({"schemaVersion":1,"general":{"onboardingCompleted":true},"advanced":{"logLevel":"debug"}})";
    Session session = Session::open();
    const double exec_wall = wall_time_of_day_ms();
    const auto exec = Clock::now();
    const pid_t pid = spawn({"dbus-run-session", "--", tervane, folder.string()},
                            {{"DISPLAY", session.display}, {"TERVANE_HOME", home.string()}});
    TervaneRun run{watch(session, pid, exec, true), {}};
    if (resident) {
        resident->still_after = run.frames.last_change;
        const std::vector<pid_t> programs = processes_named(pid, "tervane");
        const std::vector<pid_t> pages = web_processes(pid);
        const std::vector<pid_t> networks = network_processes(pid);
        std::vector<pid_t> all = programs;
        all.insert(all.end(), pages.begin(), pages.end());
        all.insert(all.end(), networks.begin(), networks.end());
        resident->together = resident_together_mib(all);
        resident->back_end = process_memory(programs);
        resident->page = process_memory(pages);
        resident->network = process_memory(networks);
    }
    stop_group(pid);
    session.close();
    run.marks = log_marks(home / "logs", exec_wall);
    return run;
}

Run run_nautilus(const fs::path& folder, const fs::path& work) {
    const fs::path home = work / "nautilus-home";
    fs::remove_all(home);
    fs::create_directories(home);
    Session session = Session::open();
    const auto exec = Clock::now();
    const pid_t pid = spawn({"dbus-run-session", "--", "nautilus", "--new-window", folder.string()},
                            {{"DISPLAY", session.display},
                             {"HOME", home.string()},
                             {"XDG_CONFIG_HOME", (home / ".config").string()},
                             {"XDG_CACHE_HOME", (home / ".cache").string()},
                             {"XDG_DATA_HOME", (home / ".local/share").string()}});
    Run run = watch(session, pid, exec, false);
    stop_group(pid);
    session.close();
    return run;
}

void make_large_folder(const fs::path& large) {
    fs::create_directories(large);
    for (int i = 0; i < kLargeFolderFiles; ++i)
        ::close(::open((large / ("file-" + std::to_string(i) + ".dat")).c_str(), O_CREAT | O_WRONLY, 0644));
}

// The round whose summed resident size is the median of the rounds.
const Resident& median_round(std::vector<Resident>& rounds) {
    std::ranges::sort(rounds, [](const Resident& a, const Resident& b) { return summed(a) < summed(b); });
    return rounds[rounds.size() / 2];
}

int measure_memory_only(const std::string& tervane, const fs::path& work, const fs::path& folder, int rounds) {
    std::printf("resident memory of %s with %d and %d files open, median of %d\n", tervane.c_str(), kLargeFolderFiles,
                kFolderFiles, rounds);
    print_load();
    const fs::path large = work / "large";
    make_large_folder(large);
    std::vector<Resident> larges, smalls;
    for (int round = 0; round < rounds; ++round) {
        Resident resident, small;
        run_tervane(tervane, large, work, &resident);
        run_tervane(tervane, folder, work, &small);
        std::printf("  round %d: %d files %.0f MiB (%.0f + %.0f + %.0f), %d files %.0f MiB (%.0f + %.0f + %.0f)\n",
                    round + 1, kLargeFolderFiles, summed(resident), resident.back_end.resident, resident.page.resident,
                    resident.network.resident, kFolderFiles, summed(small), small.back_end.resident,
                    small.page.resident, small.network.resident);
        std::fflush(stdout);
        larges.push_back(std::move(resident));
        smalls.push_back(std::move(small));
    }
    fs::remove_all(work);
    std::vector<double> still(larges.size());
    std::ranges::transform(larges, still.begin(), &Resident::still_after);
    std::printf("with %d files open the screen went still after %.0f ms (median)\n", kLargeFolderFiles, median(still));
    print_resident(kLargeFolderFiles, median_round(larges));
    print_resident(kFolderFiles, median_round(smalls));
    print_load();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool memory_only = std::erase(args, "--memory") > 0;
    if (args.empty()) {
        std::fprintf(stderr, "usage: tervane_startup_bench TERVANE [ROUNDS] [--memory]\n");
        return 2;
    }
    const std::string tervane = fs::absolute(args[0]).string();
    const int rounds = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : kDefaultRounds;
    std::string pattern = (fs::temp_directory_path() / "tervane-startup-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path work = pattern;
    const fs::path folder = work / "folder";
    fs::create_directories(folder);
    for (int i = 0; i < kFolderFiles; ++i)
        std::ofstream(folder / ("document-" + std::to_string(i + 1) + ".txt")) << "file " << i << "\n";
    if (memory_only) return measure_memory_only(tervane, work, folder, rounds);

    std::printf("start-up to a painted folder of %d files, %s under Xvfb %s, median of %d\n", kFolderFiles,
                tervane.c_str(), kScreen, rounds);
    print_load();
    std::vector<double> ours, theirs, mapped;
    std::map<std::string, std::vector<double>> marks;
    std::vector<double> web;
    for (int round = 0; round < rounds; ++round) {
        // Alternating which goes first keeps any drift from favouring one.
        const auto tervane_round = [&] {
            const TervaneRun run = run_tervane(tervane, folder, work);
            ours.push_back(run.frames.last_change);
            mapped.push_back(run.frames.first_change);
            if (run.frames.web_process) web.push_back(*run.frames.web_process);
            for (const auto& [mark, ms] : run.marks) marks[mark].push_back(ms);
            std::printf("  round %d tervane  %7.0f ms   frames changed at", round + 1, run.frames.last_change);
            for (const double at : run.frames.changes) std::printf(" %.0f", at);
            std::printf("\n");
        };
        const auto nautilus_round = [&] {
            const Run run = run_nautilus(folder, work);
            theirs.push_back(run.last_change);
            std::printf("  round %d nautilus %7.0f ms   frames changed at", round + 1, run.last_change);
            for (const double at : run.changes) std::printf(" %.0f", at);
            std::printf("\n");
        };
        if (round % 2 == 0) {
            tervane_round();
            nautilus_round();
        } else {
            nautilus_round();
            tervane_round();
        }
        std::fflush(stdout);
    }

    // Memory with a large folder open in the real window, once the screen is still.
    const fs::path large = work / "large";
    make_large_folder(large);
    Resident resident, small;
    run_tervane(tervane, large, work, &resident);
    // The same window on the small folder: what any window holds, whatever it shows.
    run_tervane(tervane, folder, work, &small);
    fs::remove_all(work);

    std::printf("tervane timeline (median ms from exec)\n");
    std::printf("  %-24s %7.0f\n", "exec", 0.0);
    for (const char* mark : {"state ready"})
        if (marks.contains(mark)) std::printf("  %-24s %7.0f\n", mark, median(marks[mark]));
    if (!web.empty()) std::printf("  %-24s %7.0f\n", "web process up", median(web));
    std::printf("  %-24s %7.0f\n", "window mapped", median(mapped));
    for (const char* mark : {"page script running", "first command answered"})
        if (marks.contains(mark)) std::printf("  %-24s %7.0f\n", mark, median(marks[mark]));
    std::printf("  %-24s %7.0f\n", "rows drawn (last change)", median(ours));
    const double own = median(ours), reference = median(theirs);
    std::printf("nautilus, last change    %7.0f ms\n", reference);
    std::printf("tervane / nautilus       %7.2f   (target at most 1.0)\n", own / reference);
    print_resident(kLargeFolderFiles, resident);
    print_resident(kFolderFiles, small);
    print_load();
    return 0;
}
