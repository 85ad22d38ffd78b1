/*
 * Runs jobs on four executors, each an io_context with its own threads: serial and control have
 * one thread, workers and blocking are sized by the caller. A posted job is queued on its context,
 * counted as running while it executes, and guarded against what it throws. Stopping first closes
 * all four, which abandons queued jobs, then waits for the running ones until a shared deadline.
 * Threads that are still busy then are detached, so the executors must outlive them.
 */
#include "dispatch/task_pools.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include "dispatch/thread_rules.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

// Waits as long as jobs run (a year stands for ever without overflowing the clock).
constexpr std::chrono::milliseconds kNoDeadline = std::chrono::hours(24 * 365);

// One executor: an io_context run by threads this class starts itself, so a thread that cannot
// start never leaves a pool waiting to join threads that were never told to stop.
class Executor {
public:
    Executor(std::string name, ThreadRole role) : name_(std::move(name)), role_(role) {}

    // On a failure the threads already started stay in the list, waiting for jobs; the caller must
    // stop the executor to end them.
    core::Result<void> start(std::size_t threads, const ThreadSpawner& spawn) {
        for (std::size_t i = 0; i < threads; ++i) {
            auto thread = spawn_thread(spawn, name_, [this] { run(); });
            if (!thread) return core::fail(std::move(thread).error());
            threads_.push_back(std::move(thread).value());
        }
        return {};
    }

    // From now on jobs wait in a stack until release(), then run newest first (one thread).
    void hold_newest_first() { newest_first_ = true; }

    void release() {
        std::size_t held = 0;
        {
            // Setting the flag and counting under one lock gives every stacked job exactly one
            // taker: with three stacked, three are posted here, and a fourth job pushed later sees
            // the flag and posts its own.
            std::lock_guard lock(mutex_);
            released_ = true;
            held = stacked_.size();
        }
        for (std::size_t i = 0; i < held; ++i) run_newest_later();
    }

    bool post(std::function<void()> job) {
        if (stopped_.load()) return false;
        if (newest_first_) {
            bool released = false;
            {
                std::lock_guard lock(mutex_);
                stacked_.push_back(std::move(job));
                released = released_;
            }
            if (released) run_newest_later();
            return true;
        }
        asio::post(io_, [this, job = std::move(job)] {
            {
                std::lock_guard lock(mutex_);
                // Counted only once a thread has begun the job, so jobs still queued at the stop
                // do not hold up finish().
                ++running_;
            }
            core::run_guarded(name_, job);
            {
                std::lock_guard lock(mutex_);
                --running_;
            }
            idle_.notify_all();
        });
        return true;
    }

    // The timer lives in its own handler; stopping the context drops both.
    void post_after(std::chrono::milliseconds delay, std::function<void()> job) {
        if (stopped_.load()) return;
        auto timer = std::make_shared<asio::steady_timer>(io_, delay);
        timer->async_wait([this, timer, job = std::move(job)](const std::error_code& error) mutable {
            // Goes through post() instead of running here, so a delayed job is counted and guarded
            // like the others, and refused if the stop came first.
            if (!error) post(std::move(job));
        });
    }

    void stop_taking() {
        stopped_.store(true);
        guard_.reset();
        // Makes run() return without taking further queued handlers; resetting the guard alone
        // would let the queue drain first.
        io_.stop();
    }

    // True once no job runs; threads are joined then, or left running when the deadline passed.
    bool finish(std::chrono::steady_clock::time_point deadline) {
        bool quiet = false;
        {
            std::unique_lock lock(mutex_);
            // Gives the predicate's value at the end, so a job that finishes right at the deadline
            // still counts as quiet.
            quiet = idle_.wait_until(lock, deadline, [this] { return running_ == 0; });
        }
        for (auto& thread : threads_) {
            if (!thread.joinable()) continue;
            if (quiet)
                thread.join();
            else
                thread.detach();
        }
        return quiet;
    }

private:
    void run() {
        set_thread_role(role_);
        io_.run();
    }

    // Each stacked job has one of these posted; it takes whichever job is newest when it runs.
    void run_newest_later() {
        asio::post(io_, [this] {
            std::function<void()> job;
            {
                std::lock_guard lock(mutex_);
                if (stacked_.empty()) return;
                job = std::move(stacked_.back());
                stacked_.pop_back();
                ++running_;
            }
            core::run_guarded(name_, job);
            {
                std::lock_guard lock(mutex_);
                --running_;
            }
            idle_.notify_all();
        });
    }

    std::string name_;
    ThreadRole role_;
    asio::io_context io_;
    // Keeps run() from returning while the queue is empty; without it a thread started before the
    // first job would end at once.
    asio::executor_work_guard<asio::io_context::executor_type> guard_ = asio::make_work_guard(io_);
    std::vector<std::thread> threads_;
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::condition_variable idle_;
    std::size_t running_ = 0;
    // Read in post() without the lock, so it must be set before jobs are posted.
    bool newest_first_ = false;
    bool released_ = false;
    std::vector<std::function<void()>> stacked_;
};

}  // namespace

PoolSizes pool_sizes_for(unsigned processors) {
    // A processor count of 0 is taken as 1. Before clamping, 8 processors ask for 8 workers and 16
    // blocking threads, and 0 asks for 1 and 2.
    const std::size_t cpus = std::max(1u, processors);
    return {std::clamp(cpus, kMinWorkerThreads, kMaxWorkerThreads),
            std::clamp(2 * cpus, kMinBlockingThreads, kMaxBlockingThreads)};
}

struct TaskPools::Executors {
    Executor serial{"tervane-serial", ThreadRole::serial_executor};
    Executor control{"tervane-control", ThreadRole::job_control};
    Executor workers{"tervane-worker", ThreadRole::worker};
    Executor blocking{"tervane-block", ThreadRole::blocking};
    // Blocking jobs accepted but not yet begun; the bound in post_blocking() rests on it.
    std::atomic<std::size_t> waiting_blocking{0};
    std::once_flag stop_once;
    bool stopped_cleanly = true;

    // Only the first call stops anything; a later one ignores its own deadline and gets the first
    // outcome, after waiting for it if need be.
    bool stop(std::chrono::milliseconds deadline) {
        std::call_once(stop_once, [&] {
            for (Executor* executor : {&serial, &control, &workers, &blocking}) executor->stop_taking();
            // One end time for all four: with a deadline of 2000 ms, if the serial executor takes
            // 1500, the rest share the remaining 500.
            const auto until = std::chrono::steady_clock::now() + deadline;
            for (Executor* executor : {&serial, &control, &workers, &blocking})
                stopped_cleanly = executor->finish(until) && stopped_cleanly;
        });
        return stopped_cleanly;
    }
};

core::Result<std::unique_ptr<TaskPools>> TaskPools::start(PoolSizes sizes, const ThreadSpawner& spawn) {
    auto executors = std::make_unique<Executors>();
    auto started = executors->serial.start(1, spawn);
    if (started) started = executors->control.start(1, spawn);
    if (started) started = executors->workers.start(sizes.workers, spawn);
    if (started) started = executors->blocking.start(sizes.blocking, spawn);
    if (!started) {
        // Nothing runs yet, so the threads that did start end at once.
        executors->stop(kNoDeadline);
        const core::TervaneError& why = started.error();
        auto error = core::new_tervane_error(core::ErrorCode::Internal, std::string(kPoolThreadsUnavailable));
        error.detail = why.detail ? why.message + ": " + *why.detail : why.message;
        return core::fail(std::move(error));
    }
    return std::unique_ptr<TaskPools>(new TaskPools(std::move(executors)));
}

TaskPools::TaskPools(std::unique_ptr<Executors> executors) : executors_(std::move(executors)) {}

TaskPools::TaskPools(std::size_t worker_threads, std::size_t blocking_threads)
    : TaskPools([&] {
          auto pools = start({worker_threads, blocking_threads});
          if (!pools) core::panic(pools.error().message);
          // Takes the executors out of the temporary pools, whose destructor then finds a null
          // pointer and stops nothing.
          return std::move((*pools)->executors_);
      }()) {}

std::unique_ptr<TaskPools> TaskPools::newest_first_for_tests(std::size_t worker_threads) {
    auto executors = std::make_unique<Executors>();
    // Set before the threads start; the blocking executor below gets a single thread, because with
    // several the newest-first order would not hold.
    executors->blocking.hold_newest_first();
    auto started = executors->serial.start(1, {});
    if (started) started = executors->control.start(1, {});
    if (started) started = executors->workers.start(worker_threads, {});
    if (started) started = executors->blocking.start(1, {});
    if (!started) core::panic(started.error().message);
    return std::unique_ptr<TaskPools>(new TaskPools(std::move(executors)));
}

void TaskPools::release_held_jobs() { executors_->blocking.release(); }

TaskPools::~TaskPools() {
    // Threads still running a job keep using the executors: those are left to the process's end.
    if (executors_ && !executors_->stop(kNoDeadline))
        (void)executors_.release();  // NOLINT(bugprone-unused-return-value)
}

void TaskPools::post_serial(std::function<void()> job) { executors_->serial.post(std::move(job)); }

void TaskPools::post_control(std::function<void()> job) { executors_->control.post(std::move(job)); }

void TaskPools::post_worker(std::function<void()> job) { executors_->workers.post(std::move(job)); }

void TaskPools::post_worker_after(std::chrono::milliseconds delay, std::function<void()> job) {
    executors_->workers.post_after(delay, std::move(job));
}

bool TaskPools::post_blocking(std::function<void()> job) {
    auto& waiting = executors_->waiting_blocking;
    // Takes a place first and checks the earlier count, so two threads cannot both get the last
    // one: one below the limit is accepted, at the limit the place is given back.
    if (waiting.fetch_add(1) >= kMaxWaitingBlockingJobs) {
        waiting.fetch_sub(1);
        return false;
    }
    const bool posted = executors_->blocking.post([&waiting, job = std::move(job)] {
        // Given back before the job runs, so the limit bounds waiting jobs and not running ones.
        waiting.fetch_sub(1);
        job();
    });
    // A refused job never runs its own decrement, so its place is returned here.
    if (!posted) waiting.fetch_sub(1);
    return posted;
}

void TaskPools::resume_on_worker(std::coroutine_handle<> suspended) {
    // The coroutine continues inside this job, occupying the worker until it next suspends or
    // ends.
    executors_->workers.post([suspended] { suspended.resume(); });
}

bool TaskPools::stop(std::chrono::milliseconds deadline) { return executors_->stop(deadline); }

}  // namespace tervane::desktop
