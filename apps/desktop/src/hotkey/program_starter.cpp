#include "hotkey/program_starter.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>


#include "tervane/core/io_error.hpp"

extern char** environ;

namespace tervane::desktop {
namespace {

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

core::Result<void> start_detached(const std::filesystem::path& program) {
    SpawnSetup setup;
    for (const int stream : {0, 1, 2})
        posix_spawn_file_actions_addopen(&setup.actions, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY, 0);
    // The starter ignores SIGCHLD so its children never linger; the program must not inherit that.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    pid_t child = 0;
    if (const int failed = posix_spawn(&child, path.c_str(), &setup.actions, &setup.attributes, argv, environ))
        return core::fail(core::error_from_errno(failed, path));
    return {};
}

}  // namespace tervane::desktop
