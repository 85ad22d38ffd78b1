#pragma once
// Where commands run: one serial executor thread for the in-memory commands (one at a time, in
// arrival order), one job-control thread, a worker pool for asynchronous ones, and a blocking
// pool for the work that waits on the file system, processes, platform services or the
// network. An asynchronous command does not wait for its blocking work on a worker: it suspends
// (see blocking_step.hpp) and a worker takes it up again when the work is done, so the worker
// pool is sized for the processors.
//
// The Asio machinery stays in the source file, out of every handler's includes.

#include <chrono>
#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "dispatch/thread_spawner.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

// Workers run code, not waits: as many as processors, within these bounds.
inline constexpr std::size_t kMinWorkerThreads = 2;
inline constexpr std::size_t kMaxWorkerThreads = 8;
// Blocking work mostly waits, so two threads per processor, within these bounds.
inline constexpr std::size_t kMinBlockingThreads = 4;
inline constexpr std::size_t kMaxBlockingThreads = 16;
// Blocking jobs waiting for a thread; at the bound a new job is refused and the command that
// asked for it fails as a blocking task that did not complete.
inline constexpr std::size_t kMaxWaitingBlockingJobs = 1024;

// The message of a start whose pool threads could not all be started.
inline constexpr std::string_view kPoolThreadsUnavailable = "could not start the command threads";

struct PoolSizes {
    std::size_t workers = 0;
    std::size_t blocking = 0;
};

// From the processor count (0 when unknown, read as 1).
PoolSizes pool_sizes_for(unsigned processors);

class TaskPools {
public:
    // Starts every thread, one by one. When one cannot be started, the threads already started
    // are stopped first and then joined, and the failure says which thread it was.
    static core::Result<std::unique_ptr<TaskPools>> start(PoolSizes sizes, const ThreadSpawner& spawn = {});
    // For tests: the given sizes, panicking when a thread cannot start.
    TaskPools(std::size_t worker_threads, std::size_t blocking_threads);
    // For ordering tests: one blocking thread that holds every job posted until
    // release_held_jobs(), and from then on always runs the newest job waiting first, so calls
    // that were not ordered before they reached the pool come out reversed.
    static std::unique_ptr<TaskPools> newest_first_for_tests(std::size_t worker_threads);
    void release_held_jobs();
    // Stops and joins, waiting for running jobs as long as they run.
    ~TaskPools();

    TaskPools(const TaskPools&) = delete;
    TaskPools& operator=(const TaskPools&) = delete;

    // Each runs `job` later on its executor, in posting order per executor. A job that throws
    // is reported. Jobs posted after stop() are dropped.
    void post_serial(std::function<void()> job);
    void post_control(std::function<void()> job);
    void post_worker(std::function<void()> job);
    // Posts `job` to the worker pool once `delay` has passed; dropped when the pools stop first.
    void post_worker_after(std::chrono::milliseconds delay, std::function<void()> job);
    // False when kMaxWaitingBlockingJobs are waiting or the pools have stopped: nothing is posted.
    bool post_blocking(std::function<void()> job);
    // Continues a suspended command on the worker pool.
    void resume_on_worker(std::coroutine_handle<> suspended);

    // Stops taking jobs, drops the waiting ones and waits up to `deadline` for the running ones.
    // True when every thread ended and was joined; false when some job still runs, whose threads
    // are then left to the end of the process.
    bool stop(std::chrono::milliseconds deadline);

private:
    struct Executors;
    explicit TaskPools(std::unique_ptr<Executors> executors);
    std::unique_ptr<Executors> executors_;
};

}  // namespace tervane::desktop
