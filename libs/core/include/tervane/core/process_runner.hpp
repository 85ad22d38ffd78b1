#pragma once
// The one way this program starts another: an argument vector (never a shell line), the
// environment the caller chose and nothing else, default signal handling and an empty signal
// mask, standard input on /dev/null, its own process group that a time limit, a cancel or the
// end of the group's first process kills whole, and its output in temporary files of bounded
// size (never a pipe nobody reads). Every child is reaped: by the caller's wait, or by the one
// reaper thread of the process, never by a thread per child. Errors are values.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::core {

// A tool that has not ended by then is stuck; a caller that knows better sets its own.
inline constexpr std::chrono::milliseconds kDefaultTimeLimit = std::chrono::minutes(10);
// For a child its caller watches by other means (the elevated helper's log).
inline constexpr std::chrono::milliseconds kNoTimeLimit = std::chrono::milliseconds::max();
// What a tool may write to each stream before it is stopped: enough for any listing or report
// the program reads, small enough that a runaway tool cannot fill the temporary folder.
inline constexpr std::size_t kDefaultOutputLimit = 16u << 20;
// How often a running child's output size and its caller's cancel are looked at.
inline constexpr std::chrono::milliseconds kProcessCheckInterval{25};

struct ProcessSpec {
    // The program first: a path with a slash, or a name looked up in the chosen PATH.
    std::vector<std::string> arguments;
    // The child's whole environment, "NAME=value" each (see chosen_environment).
    std::vector<std::string> environment;
    std::optional<std::filesystem::path> working_directory;
    std::chrono::milliseconds time_limit = kDefaultTimeLimit;  // not for start_detached
    // A child that writes nothing to either stream for this long is stuck, however long it may
    // run while it reports (a conversion of hours): its group is killed.
    std::chrono::milliseconds stall_limit = kNoTimeLimit;
    std::size_t output_limit = kDefaultOutputLimit;  // per stream
    // What the outcome keeps of each stream; a child may write more, up to output_limit, and
    // the rest is dropped with its temporary file.
    std::size_t kept_output = kDefaultOutputLimit;
    // Bytes the child reads on its standard input, which then ends (a secret never goes on the
    // command line); at most kMaxStandardInput. None: /dev/null.
    std::optional<std::string> standard_input;
    // Standard output through a pipe that the caller drains with read_output, for output too
    // large to keep (an extracted file); standard error stays a bounded file.
    bool stream_output = false;
};

// Standard input is written whole before the child starts, so it must fit a pipe's buffer.
inline constexpr std::size_t kMaxStandardInput = 64u << 10;

// The named variables that are set in the environment, ready for ProcessSpec::environment.
std::vector<std::string> chosen_environment(const Environment& environment,
                                            std::initializer_list<std::string_view> names);
// Every variable of this process: only for programs the user starts as their own (a terminal).
std::vector<std::string> whole_process_environment();

// The first folder of `search_path` (':' between folders; an empty one is the working folder)
// that holds `name` as a regular file with the execute bit, joined with it.
std::optional<std::string> find_executable_in(std::string_view name, std::string_view search_path);

enum class ProcessEnd {
    exited,        // on its own, with exit_code
    signalled,     // by a signal not sent by the runner, in signal
    timed_out,     // the time limit passed; the group was killed
    cancelled,     // the caller cancelled; the group was killed
    output_limit,  // a stream passed its limit; the group was killed
    stalled,       // nothing written for the stall limit; the group was killed
};

struct ProcessOutcome {
    ProcessEnd end = ProcessEnd::exited;
    int exit_code = 0;
    int signal = 0;
    std::string standard_output;  // at most kept_output bytes of each
    std::string standard_error;

    bool succeeded() const { return end == ProcessEnd::exited && exit_code == 0; }
};

// Polled at every check: true asks the runner to kill the child's group.
using CancelRequested = std::function<bool()>;

// A child being watched by its caller; the destructor kills a group still running and leaves
// the reaping to the reaper.
class RunningProcess {
public:
    static Result<RunningProcess> start(const ProcessSpec& spec);

    RunningProcess(RunningProcess&& other) noexcept;
    RunningProcess& operator=(RunningProcess&&) = delete;
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
    ~RunningProcess();

    pid_t pid() const { return pid_; }
    // Never blocks: the outcome once the child has ended (or been ended by the time limit or
    // the output limit), nothing while it runs.
    std::optional<ProcessOutcome> ended();
    // Blocks the calling thread until the outcome.
    ProcessOutcome wait(const CancelRequested& cancel_requested = {});
    // With stream_output: the next bytes of standard output, 0 at its end. Waits in checks of
    // kProcessCheckInterval; a time limit or a cancel ends the group, and the output then ends
    // early (wait() tells why).
    Result<std::size_t> read_output(char* into, std::size_t size, const CancelRequested& cancel_requested = {});

private:
    RunningProcess(pid_t pid, UniqueFd pidfd, UniqueFd output, UniqueFd error, const ProcessSpec& spec);
    std::optional<ProcessOutcome> finish_if_due(bool cancel);
    bool stalled();
    ProcessOutcome finish(ProcessEnd end);

    pid_t pid_ = -1;
    UniqueFd pidfd_;
    UniqueFd output_;
    UniqueFd error_;
    std::size_t output_limit_ = kDefaultOutputLimit;
    std::size_t kept_output_ = kDefaultOutputLimit;
    bool output_streamed_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::chrono::milliseconds stall_limit_ = kNoTimeLimit;
    std::chrono::steady_clock::time_point last_written_;
    std::size_t error_written_ = 0;
    std::size_t output_written_ = 0;  // the output file's size; unused when streamed
    std::optional<ProcessOutcome> outcome_;
};

// Starts the program and waits for its outcome on the calling thread.
Result<ProcessOutcome> run_process(const ProcessSpec& spec, const CancelRequested& cancel_requested = {});

// Starts a program that outlives the call (a terminal, another instance): in a session of its
// own, every standard stream on /dev/null, no time limit, reaped by the reaper when it ends.
Result<pid_t> start_detached(const ProcessSpec& spec);

}  // namespace tervane::core
