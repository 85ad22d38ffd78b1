#pragma once
// One row of the command table: a fixed name, how it runs, and its handler (argument
// decoding included).

#include <functional>
#include <string>

#include "dispatch/answer.hpp"
#include "dispatch/call.hpp"
#include "dispatch/command_context.hpp"

namespace tervane::desktop {

// Synchronous commands run on the thread that delivered the call (the event loop) and
// answer before the dispatcher returns; asynchronous ones run as tasks on the worker pool.
enum class CommandKind { sync, async };

using CommandHandler = std::function<Answer(CommandContext&, const CommandCall&)>;

struct CommandEntry {
    std::string name;
    CommandKind kind = CommandKind::sync;
    CommandHandler handler;
};

}  // namespace tervane::desktop
