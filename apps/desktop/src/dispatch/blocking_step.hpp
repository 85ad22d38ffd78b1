#pragma once
// One step of blocking work in a command: `co_await context.blocking(label, work)` runs `work`
// on the blocking pool while the command is suspended (no worker thread waits for it), and
// gives a Result: the work's value, or, when the work did not complete (it threw, or the pool
// refused or dropped it), INTERNAL "<label> task failed.".
//
// Outside the worker pool (a synchronous command on the serial executor, or work already on a
// blocking thread) the step runs inline: the serial executor's one-at-a-time contract holds, and
// nested blocking work cannot exhaust the pool. The main loop never runs blocking work.

#include <coroutine>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "dispatch/caught_exception.hpp"
#include "dispatch/task_failure.hpp"
#include "dispatch/task_pools.hpp"
#include "dispatch/thread_rules.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/expected.hpp"

namespace tervane::desktop {

template <class T>
struct ResultValue {
    using type = T;
};
template <class T>
struct ResultValue<core::Result<T>> {
    using type = T;
};

// What a blocking job gives back: its value (std::monostate for void), or why it did not
// complete.
template <class R>
using BlockingOutcome = core::Expected<std::conditional_t<std::is_void_v<R>, std::monostate, R>, std::string>;

template <class F>
BlockingOutcome<std::invoke_result_t<F&>> run_caught(F& work) {
    using R = std::invoke_result_t<F&>;
    using Value = typename BlockingOutcome<R>::value_type;
    try {
        if constexpr (std::is_void_v<R>) {
            work();
            return Value{};
        } else {
            return Value(work());
        }
    } catch (...) {
        const auto error = std::current_exception();
        report_caught_exception("blocking task", error);
        return core::unexpected("blocking task panicked: " + exception_text(error));
    }
}

inline constexpr std::string_view kBlockingQueueFull = "the blocking pool's queue is full";

template <class F>
class [[nodiscard]] BlockingStep {
    using R = std::invoke_result_t<F&>;

public:
    using Value = typename ResultValue<R>::type;

    // With `keep_detail` the failure carries the runtime's text as its detail.
    BlockingStep(TaskPools& pools, std::string_view label, bool keep_detail, F work)
        : pools_(pools), label_(label), keep_detail_(keep_detail), work_(std::move(work)) {}

    bool await_ready() const {
        const ThreadRole role = thread_role();
        require_thread(role != ThreadRole::main_loop, kMainLoopNeverWaitsForBlockingWork);
        return role != ThreadRole::worker;
    }
    bool await_suspend(std::coroutine_handle<> suspended) {
        const bool posted = pools_.post_blocking([this, suspended] {
            outcome_.emplace(run_caught(work_));
            pools_.resume_on_worker(suspended);
        });
        if (!posted) outcome_.emplace(core::unexpected(std::string(kBlockingQueueFull)));
        return posted;
    }
    core::Result<Value> await_resume() {
        if (!outcome_) outcome_.emplace(run_caught(work_));
        if (!*outcome_)
            return core::fail(keep_detail_ ? task_failed_error(label_, outcome_->error())
                                           : blocking_task_failed_error(label_));
        if constexpr (std::is_void_v<R>)
            return {};
        else
            return std::move(*outcome_).value();
    }

private:
    TaskPools& pools_;
    std::string_view label_;
    bool keep_detail_;
    F work_;
    std::optional<BlockingOutcome<R>> outcome_;
};

}  // namespace tervane::desktop
