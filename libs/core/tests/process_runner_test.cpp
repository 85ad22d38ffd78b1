/*
 * Runs small shell scripts as child processes and checks how each one ended, what it wrote and
 * which processes are left afterwards. The fixture writes a script into a temporary folder and
 * builds a ProcessSpec around it; a test then adjusts the fields it is about and starts the child.
 * Scripts that leave a background helper write its pid to a file, so the test can look it up in
 * /proc after the call. Processes vanish asynchronously, so those lookups are polled. Streamed
 * children follow a fixed order: start, drain the output, then wait for the outcome.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"

#include "tervane/core/process_runner.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::read_file;
using test_support::TempDir;

class ProcessRunner : public ::testing::Test {
protected:
    // A small program of the test's own: a shell script made executable.
    fs::path program(std::string_view name, std::string_view body) {
        const fs::path path = dir_ / name;
        // The stream is a temporary, so the script is flushed and closed when this statement ends.
        // A script still open for writing could be read half finished, or refused by Linux with
        // ETXTBSY.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        // A file made by ofstream has no execute bit; owner_all sets the mode to 0700.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // The path becomes argument zero and `more` follows it, so a script sees the extra strings as
    // $1, $2 and so on. PATH is given explicitly so that scripts find sleep, cat and the like
    // whatever the caller's own environment holds. The 20 s limit is a backstop that ends a hung
    // child in tests that set no limit themselves.
    ProcessSpec spec(const fs::path& path, std::vector<std::string> more = {}) {
        ProcessSpec spec;
        spec.arguments = {path.string()};
        spec.arguments.insert(spec.arguments.end(), more.begin(), more.end());
        spec.environment = {"PATH=/usr/bin:/bin"};
        spec.time_limit = 20s;
        return spec;
    }

    TempDir dir_{"tervane-runner"};
};

// Gone or a zombie that its new parent has yet to reap: either way no longer running.
bool process_has_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    // No stat file means that the pid has already been reaped.
    if (!stat) return true;
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The state letter comes after the command name, which may itself contain spaces or
    // parentheses, so the search starts from the end. In "812 (sleep) Z 1" the last ')' is at 10
    // and the letter at 12.
    const auto close = text.rfind(')');
    // Empty or cut-off text, as when the process vanishes between open and read, counts as still
    // running; the next poll then finds no file.
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Stricter than process_has_ended: a zombie keeps its /proc entry, so this turns true only once
// the process has been reaped.
bool process_is_gone(pid_t pid) { return !fs::exists("/proc/" + std::to_string(pid)); }

// Polls for about two seconds (200 sleeps of 10 ms), so a slow machine passes while a condition
// that stays false still fails the test.
template <class Check>
bool becomes_true(Check check) {
    for (int i = 0; i < 200; ++i) {
        if (check()) return true;
        std::this_thread::sleep_for(10ms);
    }
    // One more look, for a condition that came true during the last sleep.
    return check();
}

// Gives the first line that starts with `name`, without its newline, or an empty string if there
// is none. Callers include the colon so that a longer field name cannot match.
std::string status_line(const std::string& status, std::string_view name) {
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(name)) return line;
    return {};
}

TEST_F(ProcessRunner, ReportsHowTheProgramEnded) {
    struct Case {
        std::string_view body;
        ProcessEnd end;
        int exit_code;
        int signal;
    };
    // The number that does not apply is expected to be 0: the signal after a normal exit, the exit
    // code after a signal. In the last row the shell sends SIGTERM to itself.
    const Case cases[] = {
        {"exit 0", ProcessEnd::exited, 0, 0},
        {"exit 3", ProcessEnd::exited, 3, 0},
        {"exit 255", ProcessEnd::exited, 255, 0},
        {"kill -TERM $$", ProcessEnd::signalled, 0, SIGTERM},
    };
    for (const auto& c : cases) {
        auto outcome = run_process(spec(program("ends", c.body)));
        ASSERT_TRUE(outcome) << c.body;
        EXPECT_EQ(outcome->end, c.end) << c.body;
        EXPECT_EQ(outcome->exit_code, c.exit_code) << c.body;
        EXPECT_EQ(outcome->signal, c.signal) << c.body;
        // The signalled row also has exit code 0, so success has to depend on the way the program
        // ended as well as on the code.
        EXPECT_EQ(outcome->succeeded(), c.body == "exit 0") << c.body;
    }
}

TEST_F(ProcessRunner, PassesArgumentsLiterallyAndCapturesBothStreams) {
    // The script prints each argument on a line of its own, so a split, expanded or dropped
    // argument changes the output.
    const auto echo = program("echo", "printf '%s\\n' \"$@\"; echo problem >&2; exit 0");
    // A shell in between would run the substitution, split "a b" and expand the star. The empty
    // last argument must survive too; it is the empty line that ends the expected text with two
    // newlines.
    auto outcome = run_process(spec(echo, {"$(touch pwned)", "a b", "*", ""}));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->standard_output, "$(touch pwned)\na b\n*\n\n");
    EXPECT_EQ(outcome->standard_error, "problem\n");
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(ProcessRunner, FindsAProgramByNameInTheChosenPath) {
    program("tervane-fake-tool", "echo found");
    // A name without a slash goes through the same helper; only the PATH set on the next line
    // leads to the script, after a first entry that does not exist.
    auto named = spec("tervane-fake-tool");
    named.environment = {"PATH=/nonexistent:" + dir_.path().string()};
    auto outcome = run_process(named);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->standard_output, "found\n");

    // With the folder taken out of PATH the same spec fails to start, which is reported as an
    // error and not as an outcome with an exit code.
    named.environment = {"PATH=/nonexistent"};
    auto missing = run_process(named);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
}

TEST_F(ProcessRunner, RunsInTheChosenFolderAndRefusesAMissingOne) {
    // The space in the name shows that the folder is passed on whole.
    fs::create_directory(dir_ / "work place");
    auto here = spec(program("here", "pwd"));
    here.working_directory = dir_ / "work place";
    auto outcome = run_process(here);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->standard_output, (dir_ / "work place").string() + "\n");

    // A missing folder must stop the start; running the program in some other folder would hide
    // the mistake.
    here.working_directory = dir_ / "gone";
    auto missing = run_process(here);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
}

TEST_F(ProcessRunner, GivesTheChildOnlyTheChosenEnvironment) {
    // Set in the test's own process, so it would show up in the output if the child inherited the
    // caller's environment.
    ASSERT_EQ(::setenv("TERVANE_RUNNER_LEAK", "secret", 1), 0);
    const MapEnvironment mine({{"PATH", "/usr/bin:/bin"}, {"LANG", "C.UTF-8"}, {"TOKEN", "hidden"}});
    auto env = spec(program("env", "exec env"));
    // TOKEN is in the source but not chosen, and HOME is chosen but not in the source, so neither
    // may reach the child.
    env.environment = chosen_environment(mine, {"PATH", "LANG", "HOME"});
    auto outcome = run_process(env);
    ::unsetenv("TERVANE_RUNNER_LEAK");
    // Checked after unsetenv because a failed ASSERT leaves the test at once, and the variable
    // would then stay set for later tests.
    ASSERT_TRUE(outcome);
    EXPECT_NE(outcome->standard_output.find("LANG=C.UTF-8\n"), std::string::npos);
    EXPECT_NE(outcome->standard_output.find("PATH=/usr/bin:/bin\n"), std::string::npos);
    EXPECT_EQ(outcome->standard_output.find("TOKEN"), std::string::npos);
    EXPECT_EQ(outcome->standard_output.find("HOME"), std::string::npos);
    EXPECT_EQ(outcome->standard_output.find("TERVANE_RUNNER_LEAK"), std::string::npos);
}

TEST_F(ProcessRunner, ResetsSignalsAndIsolatesTheChild) {
    // The caller's thread blocks a signal and the process ignores SIGPIPE, as servers do.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGTERM);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
    struct sigaction ignore{}, old{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &old), 0);
    // Left inheritable on purpose, so that the child would receive it unless the runner closes it.
    // It must be 3 or above, since 0 to 2 are the standard streams.
    const int stray = ::open("/dev/null", O_RDONLY);  // without close-on-exec
    ASSERT_GE(stray, 3);

    const auto look = program("look",
                              "cat /proc/self/status; readlink /proc/self/fd/0; ls /proc/$$/fd; "
                              "echo pgid=$(cut -d' ' -f5 /proc/$$/stat) pid=$$");
    auto outcome = run_process(spec(look));
    ::close(stray);
    ::sigaction(SIGPIPE, &old, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // The descriptor, the SIGPIPE action and the signal mask are put back before this first check
    // of the result, so a failure here cannot leave them changed for later tests.
    ASSERT_TRUE(outcome);
    const std::string& text = outcome->standard_output;
    EXPECT_EQ(status_line(text, "SigBlk:"), "SigBlk:\t0000000000000000");
    // The C library's own two signals (32, 33) are its business: it sets them ignored in every
    // spawned child, and any program that uses them installs its handlers again.
    const auto ignored = std::stoull(status_line(text, "SigIgn:").substr(8), nullptr, 16);
    // Signal n is bit n - 1 of the mask, so 32 and 33 are bits 31 and 32, together 0x180000000. An
    // inherited SIGPIPE (13) would show as 0x1000.
    EXPECT_EQ(ignored & ~0x180000000ull, 0u) << status_line(text, "SigIgn:");
    // No input was given, so readlink must show that descriptor 0 is /dev/null.
    EXPECT_NE(text.find("/dev/null\n"), std::string::npos);
    // Only the three streams (and the descriptor ls opens for itself) reach the child.
    EXPECT_EQ(text.find("\n" + std::to_string(stray) + "\n"), std::string::npos) << text;
    const auto pgid = text.find("pgid=");
    ASSERT_NE(pgid, std::string::npos);
    std::istringstream ids(text.substr(pgid));
    std::string group, self;
    ids >> group >> self;
    // Field 5 of stat is the process group. Dropping "pgid=" (5 characters) and "pid=" (4) leaves
    // two numbers, which are equal when the child leads its own group.
    EXPECT_EQ(group.substr(5), self.substr(4));
}

TEST_F(ProcessRunner, TimeLimitKillsTheWholeGroup) {
    // The helper sleeps in the background while the second sleep keeps the shell alive. The helper
    // inherits the output streams, so killing the shell alone would leave them open for up to a
    // minute.
    const auto stuck = program("stuck", "sleep 60 & echo $! > \"$1\"; sleep 60");
    auto limited = spec(stuck, {(dir_ / "helper.pid").string()});
    limited.time_limit = 300ms;
    const auto before = std::chrono::steady_clock::now();
    auto outcome = run_process(limited);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->end, ProcessEnd::timed_out);
    // Five seconds is far above the 300 ms limit and far below the 60 s sleeps, so it shows that
    // the kill ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    const pid_t helper = std::stoi(read_file(dir_ / "helper.pid"));
    // The helper is the child's child, not ours, so a zombie waiting for its new parent counts as
    // ended.
    EXPECT_TRUE(becomes_true([&] { return process_has_ended(helper); }));
}

TEST_F(ProcessRunner, GroupEndsWithItsFirstProcess) {
    // Here the shell leaves by itself with code 4 while its helper still runs; the code must be
    // kept and the helper killed.
    const auto leaves = program("leaves", "sleep 60 & echo $! > \"$1\"; exit 4");
    auto outcome = run_process(spec(leaves, {(dir_ / "helper.pid").string()}));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->exit_code, 4);
    const pid_t helper = std::stoi(read_file(dir_ / "helper.pid"));
    EXPECT_TRUE(becomes_true([&] { return process_has_ended(helper); }));
}

TEST_F(ProcessRunner, CancelKillsTheGroupPromptly) {
    const auto stuck = program("stuck", "sleep 60");
    const auto before = std::chrono::steady_clock::now();
    // The callback turns true after 100 ms. The fixture's 20 s limit lies beyond the 5 s bound
    // below, so a cancel that was ignored would fail the test.
    auto outcome = run_process(spec(stuck), [&] { return std::chrono::steady_clock::now() - before > 100ms; });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->end, ProcessEnd::cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
}

TEST_F(ProcessRunner, OutputPastItsLimitStopsTheProgram) {
    auto chatty = spec(program("chatty", "exec yes"));
    chatty.output_limit = 64 * 1024;
    auto outcome = run_process(chatty);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->end, ProcessEnd::output_limit);
    // `yes` never stops by itself, so the capture is cut at exactly the limit, and what came
    // before the cut is kept.
    EXPECT_EQ(outcome->standard_output.size(), chatty.output_limit);
    EXPECT_EQ(outcome->standard_output.substr(0, 4), "y\ny\n");

    // Right at the limit is still whole.
    auto exact = spec(program("exact", "head -c 65536 /dev/zero"));
    // 64 * 1024 is the 65536 bytes that head writes, so ending the child on reaching the limit,
    // and not on passing it, would fail here.
    exact.output_limit = 64 * 1024;
    auto whole = run_process(exact);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->end, ProcessEnd::exited);
    EXPECT_EQ(whole->standard_output.size(), exact.output_limit);
}

// Drains a streamed output whole, as a caller copying an extracted file does.
std::string drain(RunningProcess& running, const CancelRequested& cancel = {}) {
    std::string all;
    char chunk[4096];
    while (true) {
        auto got = running.read_output(chunk, sizeof chunk, cancel);
        // A failed read and the end of the output both finish the loop with what has arrived so
        // far; callers learn the reason from wait().
        if (!got || *got == 0) return all;
        all.append(chunk, *got);
    }
}

TEST_F(ProcessRunner, StandardInputComesFromTheGivenBytesThenEnds) {
    auto fed = spec(program("reads", "cat; echo done >&2"));
    // There is no final newline, so an added or lost byte would show. "done" appears only if cat
    // saw its input end.
    fed.standard_input = std::string("secret\nsecond line");
    auto outcome = run_process(fed);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->standard_output, "secret\nsecond line");
    EXPECT_EQ(outcome->standard_error, "done\n");

    // Without bytes the child reads the end at once: nothing can wait on a prompt.
    auto outcome_empty = run_process(spec(program("reads-nothing", "cat; echo ended")));
    ASSERT_TRUE(outcome_empty);
    EXPECT_EQ(outcome_empty->standard_output, "ended\n");

    auto too_much = spec(program("unused", "exit 0"));
    // One byte past the maximum is refused with InvalidInput, not cut short.
    too_much.standard_input = std::string(kMaxStandardInput + 1, 'x');
    EXPECT_EQ(run_process(too_much).error().code, ErrorCode::InvalidInput);
}

TEST_F(ProcessRunner, StreamedOutputPassesItsBoundAndEndsWithTheChild) {
    // Four times the captured bound: a streamed output is not held back.
    auto large = spec(program("large", "head -c 262144 /dev/zero; echo tail >&2; exit 2"));
    large.stream_output = true;
    large.output_limit = 64 * 1024;
    auto running = RunningProcess::start(large);
    ASSERT_TRUE(running);
    EXPECT_EQ(drain(*running).size(), 262144u);
    const auto outcome = running->wait();
    EXPECT_EQ(outcome.end, ProcessEnd::exited);
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_EQ(outcome.standard_error, "tail\n");
    // Streamed bytes reach the caller through read_output alone, while standard error is still
    // captured into the outcome.
    EXPECT_TRUE(outcome.standard_output.empty());
}

TEST_F(ProcessRunner, StreamedOutputOfAStuckChildEndsAtTheLimitOrTheCancel) {
    auto stuck = spec(program("stuck-stream", "printf start; sleep 60 & echo $! > \"$1\"; sleep 60"),
                      {(dir_ / "helper.pid").string()});
    stuck.stream_output = true;
    stuck.time_limit = 300ms;
    auto running = RunningProcess::start(stuck);
    ASSERT_TRUE(running);
    const auto before = std::chrono::steady_clock::now();
    // Nothing else is called while the child hangs, so the read itself has to notice the time
    // limit. It hands over "start" first and then ends.
    EXPECT_EQ(drain(*running), "start");
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    EXPECT_EQ(running->wait().end, ProcessEnd::timed_out);
    const pid_t helper = std::stoi(read_file(dir_ / "helper.pid"));
    EXPECT_TRUE(becomes_true([&] { return process_has_ended(helper); }));

    auto cancelled = spec(program("stuck-cancel", "sleep 60"));
    cancelled.stream_output = true;
    auto second = RunningProcess::start(cancelled);
    ASSERT_TRUE(second);
    // The callback is true from its first call. wait() is given no callback, yet must still report
    // that the child was cancelled.
    EXPECT_EQ(drain(*second, [] { return true; }), "");
    EXPECT_EQ(second->wait().end, ProcessEnd::cancelled);
}

// A child that goes quiet is ended at the stall limit with its group; one that keeps writing,
// to either stream, outlives the limit many times over.
TEST_F(ProcessRunner, StallLimitEndsOnlyAQuietChild) {
    auto quiet = spec(program("quiet", "echo hello >&2; sleep 60 & echo $! > \"$1\"; sleep 60"),
                      {(dir_ / "helper.pid").string()});
    quiet.stall_limit = 1s;
    const auto before = std::chrono::steady_clock::now();
    auto outcome = run_process(quiet);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->end, ProcessEnd::stalled);
    EXPECT_EQ(outcome->standard_error, "hello\n");
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    const pid_t helper = std::stoi(read_file(dir_ / "helper.pid"));
    EXPECT_TRUE(becomes_true([&] { return process_has_ended(helper); }));

    for (const bool streamed : {false, true}) {
        for (const char* stream : {"", ">&2"}) {
            auto talking = spec(program("talking", std::string("for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo $i ") +
                                                       stream + "; sleep 0.1; done; exit 3"));
            talking.stall_limit = 600ms;
            talking.stream_output = streamed;
            auto running = RunningProcess::start(talking);
            ASSERT_TRUE(running);
            if (streamed) drain(*running);
            const auto ended = running->wait();
            EXPECT_EQ(ended.end, ProcessEnd::exited) << streamed << stream;
            EXPECT_EQ(ended.exit_code, 3);
        }
    }
}

TEST_F(ProcessRunner, WatchedChildIsPolledAndKilledWhenLetGo) {
    auto running = RunningProcess::start(spec(program("slow", "sleep 60")));
    ASSERT_TRUE(running);
    EXPECT_FALSE(running->ended());
    // Read before the move below, after which `running` no longer owns the child.
    const pid_t pid = running->pid();
    { const RunningProcess dropped = std::move(*running); }
    // This is our own child, so being killed is not enough: a zombie would mean that letting go
    // did not reap it.
    EXPECT_TRUE(becomes_true([&] { return process_is_gone(pid); }));

    auto quick = RunningProcess::start(spec(program("quick", "exit 7")));
    ASSERT_TRUE(quick);
    ASSERT_TRUE(becomes_true([&] { return quick->ended().has_value(); }));
    // Asking again after the end must still give the outcome, although a process can be reaped
    // only once.
    EXPECT_EQ(quick->ended()->exit_code, 7);
}

TEST_F(ProcessRunner, DetachedProgramRunsInItsOwnSessionAndIsReaped) {
    const auto marker = dir_ / "ran";
    // Written under a temporary name and then renamed, so the marker is complete as soon as it
    // exists. Field 6 of stat is the session id.
    const auto detached = program("detached", "cut -d' ' -f6 /proc/$$/stat > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"");
    auto pid = start_detached(spec(detached, {marker.string()}));
    ASSERT_TRUE(pid);
    ASSERT_TRUE(becomes_true([&] { return fs::exists(marker); }));
    EXPECT_EQ(std::stoi(read_file(marker)), *pid);  // its session is its own
    // The test never waits for this pid, so the entry disappears only if start_detached has
    // arranged for the reaping.
    EXPECT_TRUE(becomes_true([&] { return process_is_gone(*pid); }));
}

}  // namespace
}  // namespace tervane::core
