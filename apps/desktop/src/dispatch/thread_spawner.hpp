#pragma once
// How the runtime starts its threads. The seam lets tests refuse, as a system out of threads
// (a task limit, an address-space limit) does.

#include <functional>
#include <string_view>
#include <thread>

#include "tervane/core/error.hpp"

namespace tervane::desktop {

// Starts a thread with this name running the body; fails when the system refuses the thread.
using ThreadSpawner = std::function<core::Result<std::thread>(std::string_view name, std::function<void()> body)>;

// Through `spawn`, or a real named thread when it is empty.
core::Result<std::thread> spawn_thread(const ThreadSpawner& spawn, std::string_view name, std::function<void()> body);

}  // namespace tervane::desktop
