#pragma once
// Starts a benchmark's reference tool the way the benchmark times it: its output goes to
// /dev/null or a file, never through a pipe whose reading would be timed with the tool. (The
// product's process runner captures output, which suits the product, not a stopwatch.)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace tervane::test_support {

struct ReferenceRun {
    std::optional<std::filesystem::path> folder;  // where it runs; the benchmark's own by default
    std::optional<std::filesystem::path> output;  // standard output; /dev/null by default
};

// The tool's exit code; none when it could not start or a signal ended it.
inline std::optional<int> run_reference_tool(std::vector<std::string> arguments, const ReferenceRun& run = {}) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = run.output ? run.output->string() : "/dev/null";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (run.folder) posix_spawn_file_actions_addchdir_np(&actions, run.folder->c_str());
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return std::nullopt;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace tervane::test_support
