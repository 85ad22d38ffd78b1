#pragma once
// The one way tests wait for a job: the engine's listener wakes the waiter at every snapshot it
// publishes, and the waiter then reads the job itself. Progress the engine does not publish (at
// most one snapshot per publish interval) is caught by a short backstop wait; the deadline only
// catches a hang.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "tervane/ops/engine.hpp"

namespace tervane::ops::testing {

class JobWaiter {
public:
    // Becomes the engine's listener; each snapshot goes on to `also` as well. The waiter must
    // outlive the engine's worker.
    explicit JobWaiter(OperationEngine& engine, JobListener also = {}) : engine_(engine) {
        engine.set_job_listener([this, also = std::move(also)](const JobUpdate& update) {
            {
                std::lock_guard lock(mutex_);
                ++published_;
            }
            changed_.notify_all();
            if (also) also(update);
        });
    }
    JobWaiter(const JobWaiter&) = delete;
    JobWaiter& operator=(const JobWaiter&) = delete;

    OperationJob wait_for(const std::string& id, const std::function<bool(const OperationJob&)>& test,
                          std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::unique_lock lock(mutex_);
        for (;;) {
            const std::uint64_t seen = published_;
            lock.unlock();
            const auto job = engine_.find_job(id);
            if (job && test(*job)) return *job;
            lock.lock();
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "job " << id << " never reached the expected state";
                return job.value_or(OperationJob{});
            }
            changed_.wait_for(lock, kBackstop, [&] { return published_ != seen; });
        }
    }
    OperationJob wait_final(const std::string& id) {
        return wait_for(id, [](const OperationJob& job) { return is_final(job.status); });
    }

private:
    static constexpr std::chrono::milliseconds kBackstop{20};

    OperationEngine& engine_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t published_ = 0;
};

}  // namespace tervane::ops::testing
