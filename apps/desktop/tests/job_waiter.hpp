#pragma once
// Waits for an operation job to reach a state, woken by each operation-updated event that the
// engine's listener (the operation observer) publishes on the hub, instead of polling the engine.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "dispatch/event_hub.hpp"
#include "operations/operation_observer.hpp"
#include "tervane/ops/engine.hpp"

namespace tervane::desktop::testing {

class JobWaiter {
public:
    // The hub must be the one the engine's observer publishes to.
    explicit JobWaiter(EventHub& events)
        : events_(events), subscription_(events.subscribe([this](const Event& event) {
              if (event.name != kOperationUpdatedEvent) return;
              std::lock_guard lock(mutex_);
              ++published_;
              changed_.notify_all();
          })) {}
    ~JobWaiter() { events_.unsubscribe(subscription_); }
    JobWaiter(const JobWaiter&) = delete;
    JobWaiter& operator=(const JobWaiter&) = delete;

    // The job once `done` holds for it, read again after each publish; only a hang reaches the
    // deadline, and the job is then answered as it is beside a test failure.
    ops::OperationJob until(ops::OperationEngine& engine, const std::string& id,
                            const std::function<bool(const ops::OperationJob&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            std::uint64_t seen = 0;
            {
                std::lock_guard lock(mutex_);
                seen = published_;
            }
            const auto job = engine.find_job(id).value();
            if (done(job)) return job;
            std::unique_lock lock(mutex_);
            if (!changed_.wait_until(lock, deadline, [&] { return published_ != seen; })) {
                ADD_FAILURE() << "job " << id << " never reached the awaited state";
                return job;
            }
        }
    }

    ops::OperationJob until_final(ops::OperationEngine& engine, const std::string& id) {
        return until(engine, id, [](const ops::OperationJob& job) { return ops::is_final(job.status); });
    }

private:
    EventHub& events_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t published_ = 0;
    EventHub::ListenerId subscription_;
};

}  // namespace tervane::desktop::testing
