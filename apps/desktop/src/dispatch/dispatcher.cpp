#include "dispatch/dispatcher.hpp"

#include <cassert>
#include <memory>

#include <fmt/format.h>

#include "dispatch/caught_exception.hpp"
#include "dispatch/rejection_texts.hpp"

namespace tervane::desktop {

namespace {

// A handler that throws has a fault of its own; the caller still gets an answer.
core::TervaneError unexpected_failure_error(std::string_view command, const std::exception_ptr& error) {
    return core::with_code(core::new_tervane_error(core::ErrorCode::Internal, "The command failed unexpectedly."),
                           fmt::format("{}: {}", command, exception_text(error)));
}

}  // namespace

Dispatcher::Dispatcher(std::span<const CommandEntry> table, AppState& state, EventSink& events, TaskPools& pools)
    : state_(state), events_(events), pools_(pools) {
    for (const auto& entry : table) {
        [[maybe_unused]] const bool unique = by_name_.emplace(entry.name, &entry).second;
        assert(unique && "command names are unique");
    }
}

bool Dispatcher::invoke_handler(CommandCall& call) {
    const auto found = by_name_.find(call.name);
    if (found == by_name_.end()) return false;
    const CommandEntry& entry = *found->second;
    if (entry.kind == CommandKind::sync) {
        CommandCall taken = std::move(call);
        auto answer = run(entry, taken);
        taken.respond(std::move(answer));
        return true;
    }
    // The task owns the call; nothing keeps its handle, waits for it or cancels it.
    pools_.spawn([this, &entry, taken = std::make_shared<CommandCall>(std::move(call))] {
        auto answer = run(entry, *taken);
        taken->respond(std::move(answer));
    });
    return true;
}

void Dispatcher::dispatch(CommandCall call) {
    if (invoke_handler(call)) return;
    call.respond(reject_with_text(command_not_found_text(call.name)));
}

Answer Dispatcher::run(const CommandEntry& entry, const CommandCall& call) {
    CommandContext context{entry.name, state_, events_, pools_};
    try {
        return entry.handler(context, call);
    } catch (...) {
        const auto error = std::current_exception();
        report_caught_exception(entry.name, error);
        return reject_with_error(unexpected_failure_error(entry.name, error));
    }
}

}  // namespace tervane::desktop
