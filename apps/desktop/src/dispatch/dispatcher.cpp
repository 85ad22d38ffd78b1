#include "dispatch/dispatcher.hpp"

#include <atomic>
#include <cassert>
#include <coroutine>
#include <deque>
#include <exception>
#include <vector>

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

Answer refusal(std::string_view message, std::string_view command) {
    return reject_with_error(core::with_code(core::new_tervane_error(core::ErrorCode::Internal, std::string(message)),
                                             std::string(command)));
}

// Runs a command's task to its end and hands over the answer; the frame frees itself.
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { report_caught_exception("command task", std::current_exception()); }
    };
};

}  // namespace

// One call from the moment it is taken until it is answered.
struct Dispatcher::Running {
    Running(const CommandEntry& command, CommandCall taken, AppState& state, EventSink& events, TaskPools& pools,
            std::uint64_t call_id)
        : entry(command),
          call(std::move(taken)),
          context(entry.name, entry.detailed_failure_label, state, services_of(state), events, pools,
                  cancellations_of(state)),
          id(call_id) {}

    const CommandEntry& entry;
    CommandCall call;
    CommandContext context;
    std::uint64_t id;
    std::atomic<bool> answered{false};
};

// The calls of one store: one runs at a time, in arrival order, and the next starts once the
// one before has been answered.
class Dispatcher::Ordered {
public:
    explicit Ordered(Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

    void arrive(std::shared_ptr<Running> running) {
        {
            std::lock_guard lock(mutex_);
            if (busy_) {
                waiting_.push_back(std::move(running));
                return;
            }
            busy_ = true;
        }
        post(running);
    }

    void answered() {
        std::shared_ptr<Running> next;
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) {
                busy_ = false;
                return;
            }
            next = std::move(waiting_.front());
            waiting_.pop_front();
        }
        post(next);
    }

private:
    void post(const std::shared_ptr<Running>& running) { dispatcher_.post_to_pool(running); }

    Dispatcher& dispatcher_;
    std::mutex mutex_;
    bool busy_ = false;
    std::deque<std::shared_ptr<Running>> waiting_;
};

Dispatcher::Dispatcher(std::span<const CommandEntry> table, AppState& state, EventSink& events, TaskPools& pools,
                       MainLoopPoster& main_loop)
    : state_(state), events_(events), pools_(pools), main_loop_(main_loop) {
    for (const auto& entry : table) {
        [[maybe_unused]] const bool unique = by_name_.emplace(entry.name, &entry).second;
        assert(unique && "command names are unique");
        assert((entry.order == nullptr || entry.kind == CommandKind::async || entry.kind == CommandKind::blocking) &&
               "only commands that run in a pool need their store's order");
        if (entry.order != nullptr && !ordered_.contains(entry.order))
            ordered_.emplace(entry.order, std::make_unique<Ordered>(*this));
    }
}

Dispatcher::~Dispatcher() {
    // A caller may go as soon as it has its answer, while the thread that answered is still
    // leaving answer(): wait for that, so no thread touches a destroyed dispatcher.
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [this] { return in_flight_.empty(); });
}

bool Dispatcher::invoke_handler(CommandCall& call) {
    const auto found = by_name_.find(call.name);
    if (found == by_name_.end()) return false;
    const CommandEntry& entry = *found->second;

    std::shared_ptr<Running> running;
    std::string_view refused_with;
    {
        std::lock_guard lock(mutex_);
        if (!taking_calls_) {
            refused_with = kClosingMessage;
        } else if (in_flight_.size() >= kMaxCallsInFlight) {
            refused_with = kTooManyCallsMessage;
        } else {
            running = std::make_shared<Running>(entry, std::move(call), state_, events_, pools_, next_id_++);
            in_flight_.emplace(running->id, running);
        }
    }
    if (!running) {
        CommandCall refused = std::move(call);  // NOLINT(bugprone-use-after-move): moved only when running is set
        refused.respond(refusal(refused_with, entry.name));
        return true;
    }
    start(running);
    return true;
}

void Dispatcher::start(const std::shared_ptr<Running>& running) {
    switch (running->entry.kind) {
        case CommandKind::sync: pools_.post_serial([this, running] { run(running); }); return;
        case CommandKind::main:
            if (!main_loop_.post([this, running] { run(running); }))
                answer(*running, refusal(kClosingMessage, running->entry.name));
            return;
        case CommandKind::control: pools_.post_control([this, running] { run(running); }); return;
        case CommandKind::blocking:
        case CommandKind::async:
            if (running->entry.order != nullptr)
                ordered_.at(running->entry.order)->arrive(running);
            else
                post_to_pool(running);
            return;
    }
}

void Dispatcher::post_to_pool(const std::shared_ptr<Running>& running) {
    if (running->entry.kind == CommandKind::async) {
        pools_.post_worker([this, running] { run(running); });
        return;
    }
    // A full blocking queue refuses the call as the dispatcher's own bound does.
    if (!pools_.post_blocking([this, running] { run(running); }))
        answer(*running, refusal(kTooManyCallsMessage, running->entry.name));
}

void Dispatcher::dispatch(CommandCall call) {
    if (invoke_handler(call)) return;
    call.respond(reject_with_text(command_not_found_text(call.name)));
}

void Dispatcher::run(const std::shared_ptr<Running>& running) {
    const auto drive = [](Dispatcher* self, std::shared_ptr<Running> call, AnswerTask task) -> Detached {
        Answer answer;
        try {
            answer = co_await std::move(task);
        } catch (...) {
            const auto error = std::current_exception();
            report_caught_exception(call->entry.name, error);
            answer = reject_with_error(unexpected_failure_error(call->entry.name, error));
        }
        self->answer(*call, std::move(answer));
    };
    try {
        auto task = running->entry.handler(running->context, running->call);
        drive(this, running, std::move(task));
    } catch (...) {
        const auto error = std::current_exception();
        report_caught_exception(running->entry.name, error);
        answer(*running, reject_with_error(unexpected_failure_error(running->entry.name, error)));
    }
}

void Dispatcher::answer(Running& running, Answer answer) {
    if (running.answered.exchange(true)) return;
    running.call.respond(std::move(answer));
    if (running.entry.order != nullptr) ordered_.at(running.entry.order)->answered();
    // Last, and notified under the lock: once the call leaves the set, nothing here touches the
    // dispatcher again, so its destructor may end as soon as it sees the set empty.
    std::lock_guard lock(mutex_);
    in_flight_.erase(running.id);
    answered_.notify_all();
}

void Dispatcher::stop_taking_calls() {
    std::lock_guard lock(mutex_);
    taking_calls_ = false;
}

bool Dispatcher::finish_calls(std::chrono::milliseconds deadline) {
    std::vector<std::shared_ptr<Running>> left;
    {
        std::unique_lock lock(mutex_);
        taking_calls_ = false;
        answered_.wait_for(lock, deadline, [this] { return in_flight_.empty(); });
        for (const auto& [id, running] : in_flight_) left.push_back(running);
    }
    for (const auto& running : left) answer(*running, refusal(kClosingMessage, running->entry.name));
    return left.empty();
}

}  // namespace tervane::desktop
