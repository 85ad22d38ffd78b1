#pragma once
// A thread named for the system's tools, its body guarded so an escaping exception is logged
// rather than ending the process.

#include <functional>
#include <string_view>
#include <thread>

#include "tervane/core/error.hpp"

namespace tervane::core {

inline constexpr std::string_view kThreadSpawnFailure = "spawn thread";

// Fails with kThreadSpawnFailure when the system cannot start another thread.
Result<std::thread> spawn_named_thread(std::string_view name, std::function<void()> body);

}  // namespace tervane::core
