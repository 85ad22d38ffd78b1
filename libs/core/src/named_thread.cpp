/*
 * Starts a thread that names itself and then runs the body through run_guarded. The closure owns
 * copies of the name and body, so the caller's view may end early; a failed start comes back as an
 * Internal error.
 */
#include "tervane/core/named_thread.hpp"

#include <pthread.h>

#include <string>
#include <system_error>

#include "tervane/core/log.hpp"

namespace tervane::core {

Result<std::thread> spawn_named_thread(std::string_view name, std::function<void()> body) {
    const std::string thread_name(name);
    try {
        return std::thread([thread_name, body = std::move(body)] {
            pthread_setname_np(pthread_self(), thread_name.c_str());
            run_guarded(thread_name, body);
        });
    } catch (const std::system_error& error) {
        auto record = new_tervane_error(ErrorCode::Internal, kThreadSpawnFailure);
        record.detail = error.what();
        return fail(std::move(record));
    }
}

}  // namespace tervane::core
