#pragma once
// One row of the command table: a fixed name, where it runs, and its handler (argument
// decoding included).

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "dispatch/answer.hpp"
#include "dispatch/call.hpp"
#include "dispatch/command_context.hpp"
#include "dispatch/command_signature.hpp"
#include "dispatch/command_task.hpp"
#include "dispatch/service_reach.hpp"
#include "dispatch/strand_key.hpp"

namespace tervane::desktop {

// Where a call runs; a row says what its handler needs.
//   sync: in memory only; one at a time, in arrival order, on the serial executor.
//   blocking: touches the disk, the network or a platform service; on the blocking pool, so a
//     slow disk or a hung network probe holds up no other command. The handler and its answer
//     keep their form, synchronous command or not.
//   control: job control (pause, resume, cancel, answer a prompt); a thread of its own that
//     never touches the disk, so it answers however long the other lanes wait.
//   main: on the host's main loop, for commands that touch a window or a web view.
//   async: as a task on the worker pool, its blocking steps awaited on the blocking pool.
enum class CommandKind { sync, blocking, control, main, async };

using AnswerTask = CommandTask<Answer>;

// A handler with what its injected services reach outside the process and its signature (adapt()
// fills both in from the handler's parameters; a bare callable reaches nothing and declares
// nothing that the table can see).
class CommandHandler {
public:
    using Run = std::function<AnswerTask(CommandContext&, const CommandCall&)>;

    CommandHandler() = default;
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, CommandHandler> &&
                 std::is_invocable_r_v<AnswerTask, F&, CommandContext&, const CommandCall&>)
    CommandHandler(F run, Reach reaches = Reach::none, CommandSignature signature = {})
        : run_(std::move(run)), reaches_(reaches), signature_(std::move(signature)) {}

    AnswerTask operator()(CommandContext& context, const CommandCall& call) const { return run_(context, call); }
    explicit operator bool() const { return static_cast<bool>(run_); }
    Reach reaches() const { return reaches_; }
    const CommandSignature& signature() const { return signature_; }

private:
    Run run_;
    Reach reaches_ = Reach::none;
    CommandSignature signature_;
};

struct CommandEntry {
    std::string name;
    CommandKind kind = CommandKind::sync;
    CommandHandler handler;
    // The store whose calls this one is ordered among; null for none.
    const StrandKey* order = nullptr;
    // For the commands whose blocking failures keep the runtime's text as detail, the label their
    // message names ("<label> task failed.") whichever step failed; empty for every other.
    std::string_view detailed_failure_label = {};
};

}  // namespace tervane::desktop
