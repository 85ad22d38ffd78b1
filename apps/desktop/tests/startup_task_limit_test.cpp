// A start under a real task limit: the process may create only a few threads, as in a container
// or a cgroup with a low pids.max. The start must end at once with its message, never hang.
// Runs where the pids controller can be written (it can as root), else skips.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "invoke_tool.hpp"

#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

constexpr auto kHangDeadline = std::chrono::seconds(20);

// A pids cgroup of its own, removed when the test ends.
class TaskLimit {
public:
    explicit TaskLimit(int max_tasks)
        : folder_(fs::path("/sys/fs/cgroup/pids") / ("tervane-test-" + std::to_string(::getpid()))) {
        std::error_code ec;
        if (!fs::create_directory(folder_, ec)) return;
        std::ofstream(folder_ / "pids.max") << max_tasks;
        usable_ = true;
    }
    ~TaskLimit() {
        if (usable_) ::rmdir(folder_.c_str());
    }
    bool usable() const { return usable_; }
    fs::path procs() const { return folder_ / "cgroup.procs"; }

private:
    fs::path folder_;
    bool usable_ = false;
};

struct Outcome {
    bool ended = false;
    int exit_code = -1;
    std::string errors;
};

Outcome start_limited(const TaskLimit& limit, const fs::path& home) {
    const fs::path errors = home / "errors.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        std::ofstream(limit.procs()) << ::getpid();
        ::setenv("TERVANE_HOME", (home / "home").c_str(), 1);
        ::setenv("TERVANE_DISABLE_TRASH_AUTOPURGE", "1", 1);  // the machine's own Trash stays
        if (!std::freopen("/dev/null", "r", stdin) || !std::freopen(errors.c_str(), "w", stderr)) ::_exit(127);
        ::execl(testing::invoke_tool_path().c_str(), testing::invoke_tool_path().c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    Outcome outcome;
    const auto until = std::chrono::steady_clock::now() + kHangDeadline;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            outcome.ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!outcome.ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    outcome.errors = text.str();
    return outcome;
}

TEST(TaskLimitStart, EndsWithItsMessageInsteadOfHanging) {
    for (const int max_tasks : {6, 12, 20}) {
        const TaskLimit limit(max_tasks);
        if (!limit.usable()) GTEST_SKIP() << "the pids controller cannot be written here";
        const test_support::TempDir home{"tervane-task-limit"};
        const Outcome outcome = start_limited(limit, home.path());
        ASSERT_TRUE(outcome.ended) << "the start hung under pids.max=" << max_tasks;
        EXPECT_NE(outcome.exit_code, 0) << max_tasks;
        EXPECT_NE(outcome.errors.find("Tervane failed to start: could not start the command threads: "),
                  std::string::npos)
            << max_tasks << ": " << outcome.errors;
    }
}

}  // namespace
}  // namespace tervane::desktop
