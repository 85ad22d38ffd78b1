#pragma once
// The asynchronous runtime: a worker pool for asynchronous commands and a separate blocking
// pool for work that waits on the file system, processes or the network. An asynchronous
// command waits for its blocking work on its worker thread, so the worker pool is sized for
// commands waiting at once rather than for the number of processors.

#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "dispatch/caught_exception.hpp"
#include "tervane/core/expected.hpp"

namespace tervane::desktop {

inline constexpr std::size_t kMinWorkerThreads = 8;
inline constexpr std::size_t kBlockingThreads = 64;

// What a blocking job gives back: its value (std::monostate for void), or the text of why
// it did not complete.
template <class R>
using BlockingOutcome = core::Expected<std::conditional_t<std::is_void_v<R>, std::monostate, R>, std::string>;

class TaskPools {
public:
    TaskPools();
    TaskPools(std::size_t worker_threads, std::size_t blocking_threads);
    // Stops both pools: tasks not yet started are dropped, running ones are waited for.
    // Whoever owns what running tasks use calls it before destroying that.
    void shutdown();
    ~TaskPools();

    TaskPools(const TaskPools&) = delete;
    TaskPools& operator=(const TaskPools&) = delete;

    // Runs a task on the worker pool and returns at once; nothing waits for it. An exception
    // that leaves the task is reported.
    void spawn(std::function<void()> task);

    // Runs `work` on the blocking pool and waits for it. Work that throws, or that the pool
    // drops at shutdown, did not complete. Called from a blocking thread, it runs inline so
    // nested blocking work cannot exhaust the pool.
    template <class F>
    BlockingOutcome<std::invoke_result_t<F&>> run_blocking(F&& work);

private:
    bool on_blocking_thread() const;
    void post_blocking(std::function<void()> job);

    struct Pools;  // the Asio pools stay out of every handler's includes
    std::unique_ptr<Pools> pools_;
};

template <class F>
BlockingOutcome<std::invoke_result_t<F&>> TaskPools::run_blocking(F&& work) {
    using R = std::invoke_result_t<F&>;
    using Value = typename BlockingOutcome<R>::value_type;
    auto run = [&work]() -> BlockingOutcome<R> {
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
    };
    if (on_blocking_thread()) return run();

    auto promise = std::make_shared<std::promise<BlockingOutcome<R>>>();
    auto future = promise->get_future();
    // The promise travels with the job: a job dropped unstarted breaks it, which reads as
    // "cancelled" below.
    post_blocking([run = std::move(run), promise]() mutable { promise->set_value(run()); });
    try {
        return future.get();
    } catch (const std::future_error&) {
        return core::unexpected(std::string("blocking task was cancelled"));
    }
}

}  // namespace tervane::desktop
