#include "dispatch/task_pools.hpp"

#include <algorithm>
#include <mutex>
#include <thread>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include "tervane/core/log.hpp"

namespace tervane::desktop {

namespace {
std::size_t default_worker_threads() {
    return std::max<std::size_t>(kMinWorkerThreads, std::thread::hardware_concurrency());
}
}  // namespace

struct TaskPools::Pools {
    Pools(std::size_t worker_threads, std::size_t blocking_threads)
        : blocking(blocking_threads), workers(worker_threads) {}

    asio::thread_pool blocking;
    asio::thread_pool workers;
    std::once_flag shutdown_once;
};

TaskPools::TaskPools() : TaskPools(default_worker_threads(), kBlockingThreads) {}

TaskPools::TaskPools(std::size_t worker_threads, std::size_t blocking_threads)
    : pools_(std::make_unique<Pools>(worker_threads, blocking_threads)) {}

void TaskPools::shutdown() {
    std::call_once(pools_->shutdown_once, [this] {
        // Workers first: a running command may still be waiting for its blocking work.
        pools_->workers.stop();
        pools_->workers.join();
        pools_->blocking.stop();
        pools_->blocking.join();
    });
}

TaskPools::~TaskPools() { shutdown(); }

void TaskPools::spawn(std::function<void()> task) {
    asio::post(pools_->workers, [task = std::move(task)] { core::run_guarded("worker task", task); });
}

void TaskPools::post_blocking(std::function<void()> job) { asio::post(pools_->blocking, std::move(job)); }

bool TaskPools::on_blocking_thread() const { return pools_->blocking.get_executor().running_in_this_thread(); }

}  // namespace tervane::desktop
