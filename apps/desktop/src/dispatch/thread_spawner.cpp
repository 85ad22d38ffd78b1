/*
 * Starts a thread through the caller's spawner when one is set, otherwise as a named thread of the
 * core library.
 */
#include "dispatch/thread_spawner.hpp"

#include "tervane/core/named_thread.hpp"

namespace tervane::desktop {

core::Result<std::thread> spawn_thread(const ThreadSpawner& spawn, std::string_view name, std::function<void()> body) {
    if (spawn) return spawn(name, std::move(body));
    auto thread = core::spawn_named_thread(name, std::move(body));
    // Only the message is replaced, so that it names the thread.
    if (!thread) thread.error().message = "could not start the thread " + std::string(name);
    return thread;
}

}  // namespace tervane::desktop
