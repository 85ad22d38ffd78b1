#pragma once
// A program started with an argument vector, never a shell line, and kept until it ends, so its
// caller can tell when it has gone without waiting for it.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"

namespace tervane::ops {

class LaunchedProgram {
public:
    // The first argument names the program, looked up in PATH when it has no slash; the
    // environment is the caller's.
    static core::Result<LaunchedProgram> start(const std::vector<std::string>& arguments);

    LaunchedProgram(LaunchedProgram&& other) noexcept;
    LaunchedProgram& operator=(LaunchedProgram&&) = delete;
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;
    // A program still running is waited for on a thread of its own, so it leaves no zombie.
    ~LaunchedProgram();

    // The wait status once the program has ended; nothing while it runs. Never blocks.
    std::optional<int> ended();

private:
    explicit LaunchedProgram(pid_t pid) : pid_(pid) {}

    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace tervane::ops
