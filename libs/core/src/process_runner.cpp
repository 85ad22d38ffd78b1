#include "tervane/core/process_runner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "process_reaper.hpp"
#include "tervane/core/io_error.hpp"

extern char** environ;

namespace tervane::core {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";
constexpr int kFirstInheritedFd = 3;

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t* actions() { return &actions_; }
    posix_spawnattr_t* attributes() { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

std::optional<std::string_view> variable(const std::vector<std::string>& environment, std::string_view name) {
    for (const auto& entry : environment)
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
            return std::string_view(entry).substr(name.size() + 1);
    return std::nullopt;
}

// The child's own PATH decides, as a shell started with that environment would.
std::optional<std::string> find_program(const std::string& name, const std::vector<std::string>& environment) {
    if (name.find('/') != std::string::npos) return name;
    return find_executable_in(name, variable(environment, "PATH").value_or(kDefaultSearchPath));
}

// A file with no name in the temporary folder: nothing is left behind whatever happens.
Result<UniqueFd> anonymous_file() {
    std::error_code failed;
    fs::path folder = fs::temp_directory_path(failed);
    if (failed) folder = "/tmp";
    UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd.valid()) return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string pattern = (folder / "tervane-output-XXXXXX").string();
    fd = UniqueFd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid()) return fail(error_from_errno(errno, folder.string()));
    ::unlink(pattern.c_str());
    return fd;
}

// The child's standard input: a pipe already holding every byte and closed at its writing end,
// so the child reads them and then the end, and the parent never blocks on a child not reading.
Result<UniqueFd> input_pipe(std::string_view bytes) {
    if (bytes.size() > kMaxStandardInput) return fail(ErrorCode::InvalidInput, "The program's input is too large.");
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) return fail(error_from_errno(errno));
    UniqueFd reading(ends[0]);
    UniqueFd writing(ends[1]);
    if (!write_all(writing.get(), bytes)) return fail(error_from_errno(errno));
    return reading;
}

struct OutputPipe {
    UniqueFd reading;
    UniqueFd writing;
};

Result<OutputPipe> output_pipe() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) return fail(error_from_errno(errno));
    return OutputPipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

std::string read_start(int fd, std::size_t limit) {
    std::string text(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::pread(fd, text.data() + got, limit - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
}

std::size_t file_size(int fd) {
    struct stat info{};
    return ::fstat(fd, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> list;
    list.reserve(texts.size() + 1);
    for (auto& text : texts) list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

enum class Streams { captured, discarded };

struct Started {
    pid_t pid = -1;
    UniqueFd pidfd;
};

// The child's state, set by posix_spawn between its fork and its exec: every signal's default
// handling (an ignored SIGPIPE or SIGCHLD would survive exec), an empty mask (the caller's
// thread may block signals), its own group or session, no descriptor but the three streams.
Result<Started> spawn(const ProcessSpec& spec, Streams streams, int input, int output, int error) {
    if (spec.arguments.empty()) return fail(ErrorCode::InvalidInput, "No program to start.");
    const auto program = find_program(spec.arguments.front(), spec.environment);
    if (!program) return fail(error_from_errno(ENOENT, spec.arguments.front()));

    SpawnSetup setup;
    if (input >= 0)
        posix_spawn_file_actions_adddup2(setup.actions(), input, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(setup.actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (streams == Streams::captured) {
        posix_spawn_file_actions_adddup2(setup.actions(), output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(setup.actions(), error, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(setup.actions(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(setup.actions(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addclosefrom_np(setup.actions(), kFirstInheritedFd);
    if (spec.working_directory) posix_spawn_file_actions_addchdir_np(setup.actions(), spec.working_directory->c_str());

    sigset_t every;
    sigfillset(&every);
    posix_spawnattr_setsigdefault(setup.attributes(), &every);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(setup.attributes(), &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (streams == Streams::captured) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(setup.attributes(), 0);
    } else {
        flags |= POSIX_SPAWN_SETSID;
    }
    posix_spawnattr_setflags(setup.attributes(), flags);

    std::vector<std::string> arguments = spec.arguments;
    std::vector<std::string> environment = spec.environment;
    const auto argv = pointers(arguments);
    const auto envp = pointers(environment);
    Started started;
    if (const int failed = ::posix_spawn(&started.pid, program->c_str(), setup.actions(), setup.attributes(),
                                         argv.data(), envp.data()))
        return fail(error_from_errno(failed, *program));
    // Our own unreaped child: its pid cannot name another process yet. A child already gone
    // (SIGCHLD ignored by this process) leaves no pidfd and nothing to reap.
    started.pidfd = UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, started.pid, 0)));
    if (!started.pidfd.valid() && errno != ESRCH) {
        // A child that cannot be watched could not be limited or cancelled: it does not run.
        const int failed = errno;
        ::kill(started.pid, SIGKILL);
        while (::waitpid(started.pid, nullptr, 0) < 0 && errno == EINTR) {}
        return fail(error_from_errno(failed, *program));
    }
    return started;
}

void kill_group(pid_t group) { ::kill(-group, SIGKILL); }

}  // namespace

std::vector<std::string> chosen_environment(const Environment& environment,
                                            std::initializer_list<std::string_view> names) {
    std::vector<std::string> chosen;
    for (const auto name : names)
        if (auto value = environment.get(name)) chosen.push_back(std::string(name) + "=" + *value);
    return chosen;
}

std::optional<std::string> find_executable_in(std::string_view name, std::string_view search_path) {
    std::string_view rest = search_path;
    while (true) {
        const auto colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        const fs::path candidate = fs::path(folder.empty() ? "." : std::string(folder)) / std::string(name);
        struct stat info{};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        if (colon == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

std::vector<std::string> whole_process_environment() {
    std::vector<std::string> all;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) all.emplace_back(*entry);
    return all;
}

Result<RunningProcess> RunningProcess::start(const ProcessSpec& spec) {
    UniqueFd input;
    if (spec.standard_input) {
        TRY(input, input_pipe(*spec.standard_input));
    }
    // A streamed output's writing end goes to the child only: this copy closes with the call, so
    // the reader meets the end once the child's group is gone.
    OutputPipe output;
    if (spec.stream_output) {
        TRY(output, output_pipe());
    } else {
        TRY(output.reading, anonymous_file());
    }
    TRY(auto error, anonymous_file());
    const int child_output = spec.stream_output ? output.writing.get() : output.reading.get();
    TRY(auto started, spawn(spec, Streams::captured, input.get(), child_output, error.get()));
    return RunningProcess(started.pid, std::move(started.pidfd), std::move(output.reading), std::move(error), spec);
}

RunningProcess::RunningProcess(pid_t pid, UniqueFd pidfd, UniqueFd output, UniqueFd error, const ProcessSpec& spec)
    : pid_(pid),
      pidfd_(std::move(pidfd)),
      output_(std::move(output)),
      error_(std::move(error)),
      output_limit_(spec.output_limit),
      kept_output_(std::min(spec.kept_output, spec.output_limit)),
      output_streamed_(spec.stream_output),
      deadline_(spec.time_limit == kNoTimeLimit ? Clock::time_point::max() : Clock::now() + spec.time_limit),
      stall_limit_(spec.stall_limit),
      last_written_(Clock::now()) {}

RunningProcess::RunningProcess(RunningProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::move(other.pidfd_)),
      output_(std::move(other.output_)),
      error_(std::move(other.error_)),
      output_limit_(other.output_limit_),
      kept_output_(other.kept_output_),
      output_streamed_(other.output_streamed_),
      deadline_(other.deadline_),
      stall_limit_(other.stall_limit_),
      last_written_(other.last_written_),
      error_written_(other.error_written_),
      output_written_(other.output_written_),
      outcome_(std::move(other.outcome_)) {}

RunningProcess::~RunningProcess() {
    if (pid_ < 0 || outcome_) return;
    kill_group(pid_);
    reap_when_ended(pid_, std::move(pidfd_));
}

ProcessOutcome RunningProcess::finish(ProcessEnd end) {
    // The group goes with its first process (or at a limit): nothing it started outlives it.
    // The leader is not reaped yet, so its pid still names this group.
    kill_group(pid_);
    int status = 0;
    pid_t got = 0;
    do {
        got = ::waitpid(pid_, &status, 0);
    } while (got < 0 && errno == EINTR);
    ProcessOutcome outcome;
    outcome.end = end;
    if (end == ProcessEnd::exited && got == pid_) {
        if (WIFEXITED(status)) {
            outcome.exit_code = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            outcome.end = ProcessEnd::signalled;
            outcome.signal = WTERMSIG(status);
        }
    }
    if (!output_streamed_) outcome.standard_output = read_start(output_.get(), kept_output_);
    outcome.standard_error = read_start(error_.get(), kept_output_);
    outcome_ = outcome;
    return outcome;
}

std::optional<ProcessOutcome> RunningProcess::finish_if_due(bool cancel) {
    if (outcome_) return outcome_;
    pollfd watch{pidfd_.get(), POLLIN, 0};
    const bool gone = !pidfd_.valid() || (::poll(&watch, 1, 0) > 0 && (watch.revents & POLLIN) != 0);
    if (gone) return finish(ProcessEnd::exited);
    if (cancel) return finish(ProcessEnd::cancelled);
    if ((!output_streamed_ && file_size(output_.get()) > output_limit_) || file_size(error_.get()) > output_limit_)
        return finish(ProcessEnd::output_limit);
    if (Clock::now() >= deadline_) return finish(ProcessEnd::timed_out);
    if (stalled()) return finish(ProcessEnd::stalled);
    return std::nullopt;
}

// Any byte on either stream since the last look counts as a sign of life.
bool RunningProcess::stalled() {
    if (stall_limit_ == kNoTimeLimit) return false;
    const std::size_t error = file_size(error_.get());
    const std::size_t output = output_streamed_ ? 0 : file_size(output_.get());
    if (error != error_written_ || output != output_written_) {
        error_written_ = error;
        output_written_ = output;
        last_written_ = Clock::now();
        return false;
    }
    return Clock::now() - last_written_ >= stall_limit_;
}

std::optional<ProcessOutcome> RunningProcess::ended() { return finish_if_due(false); }

ProcessOutcome RunningProcess::wait(const CancelRequested& cancel_requested) {
    for (;;) {
        if (auto outcome = finish_if_due(cancel_requested && cancel_requested())) return *outcome;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
        const auto slice = std::clamp(left, std::chrono::milliseconds(0), kProcessCheckInterval);
        pollfd watch{pidfd_.get(), POLLIN, 0};
        ::poll(&watch, 1, static_cast<int>(slice.count()));
    }
}

Result<std::size_t> RunningProcess::read_output(char* into, std::size_t size, const CancelRequested& cancel_requested) {
    if (!output_streamed_) return fail(ErrorCode::Internal, "The program's output is not streamed.");
    for (;;) {
        pollfd watch{output_.get(), POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(kProcessCheckInterval.count()));
        if (ready < 0 && errno != EINTR) return fail(error_from_errno(errno));
        if (ready > 0) {
            const ssize_t got = ::read(output_.get(), into, size);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return fail(error_from_errno(errno));
            if (got > 0) last_written_ = Clock::now();
            return static_cast<std::size_t>(got);
        }
        // Idle: an ended group whose pipe is still held (by a child that left the group) has
        // nothing more to say; a live one meets its time limit or the cancel here.
        if (outcome_) return 0;
        finish_if_due(cancel_requested && cancel_requested());
    }
}

Result<ProcessOutcome> run_process(const ProcessSpec& spec, const CancelRequested& cancel_requested) {
    TRY(auto running, RunningProcess::start(spec));
    return running.wait(cancel_requested);
}

Result<pid_t> start_detached(const ProcessSpec& spec) {
    TRY(auto started, spawn(spec, Streams::discarded, -1, -1, -1));
    reap_when_ended(started.pid, std::move(started.pidfd));
    return started.pid;
}

}  // namespace tervane::core
