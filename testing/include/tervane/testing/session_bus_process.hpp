#pragma once
// A session bus of the test's own with the machine's services, so that GVfs starts on demand;
// its daemons end with it. DBUS_SESSION_BUS_ADDRESS points at it. (GIO keeps its connection to
// the bus for the process, so a bus that waits for that connection to go would wait in vain.)

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern "C" char** environ;

namespace tervane::test_support {

class SessionBusProcess {
public:
    SessionBusProcess() {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address=3", nullptr};
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        char buffer[512];
        for (ssize_t got;
             pid_ > 0 && address_.find('\n') == std::string::npos && (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
            address_.append(buffer, static_cast<std::size_t>(got));
        ::close(out[0]);
        if (const auto end = address_.find('\n'); end != std::string::npos) address_.resize(end);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
    ~SessionBusProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    SessionBusProcess(const SessionBusProcess&) = delete;
    SessionBusProcess& operator=(const SessionBusProcess&) = delete;
    bool up() const { return !address_.empty(); }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

}  // namespace tervane::test_support
