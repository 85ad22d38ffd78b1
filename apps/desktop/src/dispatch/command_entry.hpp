#pragma once
// One row of the command table: a fixed name, how it runs, and its handler (argument
// decoding included).

#include <functional>
#include <string>
#include <string_view>

#include "dispatch/answer.hpp"
#include "dispatch/call.hpp"
#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"

namespace tervane::desktop {

// sync: one at a time, in arrival order, on the serial executor thread (never on the main
// loop, so a slow disk never freezes the windows). main: on the host's main loop, for commands
// that touch a window or a web view. async: as a task on the worker pool, concurrently.
enum class CommandKind { sync, main, async };

// The store an asynchronous command writes whole. Calls that write one store are applied one
// after another in arrival order, each with its side effects, and answered in that order.
enum class WriteOrder { none, settings };

using AnswerTask = CommandTask<Answer>;
using CommandHandler = std::function<AnswerTask(CommandContext&, const CommandCall&)>;

struct CommandEntry {
    std::string name;
    CommandKind kind = CommandKind::sync;
    CommandHandler handler;
    WriteOrder order = WriteOrder::none;
    // For the commands whose blocking failures keep the runtime's text as detail, the label their
    // message names ("<label> task failed.") whichever step failed; empty for every other.
    std::string_view detailed_failure_label = {};
};

}  // namespace tervane::desktop
