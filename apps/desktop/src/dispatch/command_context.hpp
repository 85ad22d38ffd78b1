#pragma once
// What the dispatcher hands every handler besides its JSON arguments.

#include <string_view>
#include <type_traits>
#include <utility>

#include "dispatch/event_hub.hpp"
#include "dispatch/task_failure.hpp"
#include "dispatch/task_pools.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

struct AppState;

template <class T>
struct ResultValue {
    using type = T;
};
template <class T>
struct ResultValue<core::Result<T>> {
    using type = T;
};

struct CommandContext {
    std::string_view command;  // the name being served
    AppState& state;
    EventSink& events;
    TaskPools& pools;

    // Runs work that can block on the blocking pool and waits for it. `work` returns a value
    // or a Result; when it does not complete, the command fails with INTERNAL
    // "<label> task failed." (for the commands that keep the runtime's text, with their own
    // fixed label in place of `label`).
    template <class F>
    core::Result<typename ResultValue<std::invoke_result_t<F&>>::type> run_blocking(std::string_view label,
                                                                                    F&& work) {
        using R = std::invoke_result_t<F&>;
        auto outcome = pools.run_blocking(std::forward<F>(work));
        if (!outcome) {
            const auto detailed_label = detailed_task_failure_label(command);
            return core::fail(detailed_label ? task_failed_error(*detailed_label, outcome.error())
                                             : blocking_task_failed_error(label));
        }
        if constexpr (std::is_void_v<R>)
            return {};
        else
            return std::move(outcome).value();
    }
};

}  // namespace tervane::desktop
