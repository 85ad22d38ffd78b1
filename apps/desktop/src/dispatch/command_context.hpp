#pragma once
// What the dispatcher hands every handler besides its JSON arguments.

#include <string_view>
#include <type_traits>
#include <utility>

#include "dispatch/blocking_step.hpp"
#include "dispatch/cancellation_registry.hpp"
#include "dispatch/event_hub.hpp"
#include "dispatch/service_registry.hpp"
#include "dispatch/task_pools.hpp"

namespace tervane::desktop {

struct AppState;
namespace adapter_detail {
struct Sources;
}  // namespace adapter_detail

struct CommandContext {
    CommandContext(std::string_view command_name, std::string_view failure_label, AppState& state,
                   const ServiceRegistry& services, EventSink& sink, TaskPools& task_pools,
                   CancellationRegistry& registry)
        : command(command_name),
          detailed_failure_label(failure_label),
          events(sink),
          pools(task_pools),
          cancellations(registry),
          state_(state),
          services_(services) {}

    std::string_view command;  // the name being served
    // The row's label for a task failure that keeps the runtime's text; empty for the others.
    std::string_view detailed_failure_label;
    EventSink& events;
    TaskPools& pools;
    // Where a cancellable request registers its id for the matching cancel command.
    CancellationRegistry& cancellations;

    // Blocking work for `co_await` in a CommandTask handler (blocking_step.hpp). `label` names
    // the failure's message, except for the commands whose row fixes its own.
    //
    // A work object made in the `co_await` expression itself must be trivially destructible (a
    // lambda that captures by reference): GCC 12 destroys such a temporary twice when it owns
    // anything, and moves the step's copy from storage it never built. Values the work needs
    // stay in the coroutine's frame, and the lambda refers to them.
    template <class F>
    BlockingStep<std::decay_t<F>> blocking(std::string_view label, F&& work) {
        static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::decay_t<F>>,
                      "capture by reference in blocking work: an owning temporary in co_await is miscompiled");
        return {pools, detailed_failure_label.empty() ? label : detailed_failure_label, !detailed_failure_label.empty(),
                std::forward<F>(work)};
    }

private:
    // Handlers take what they use as parameters, by type (injected.hpp); only the adapter's
    // lookup of those parameters reads the state, so no handler can reach around it.
    friend struct adapter_detail::Sources;
    AppState& state_;
    const ServiceRegistry& services_;
};

}  // namespace tervane::desktop
