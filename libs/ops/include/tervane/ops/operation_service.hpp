#pragma once
// The application's handle on the engine and its worker thread `tervane-ops`: dropping it stops
// the engine (every job's cancel flag set) and waits for the worker to end.

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "tervane/core/error.hpp"
#include "tervane/ops/engine.hpp"

namespace tervane::ops {

inline constexpr std::string_view kWorkerThreadName = "tervane-ops";
inline constexpr std::string_view kWorkerSpawnFailure = "spawn operation engine worker";

// Starts a thread running the body; tests refuse, as a system out of threads does.
using WorkerSpawner = std::function<core::Result<std::thread>(std::function<void()> body)>;

class OperationService {
public:
    OperationService(std::shared_ptr<OperationEngine> engine, std::thread worker)
        : engine_(std::move(engine)), worker_(std::move(worker)) {}
    OperationService(const OperationService&) = delete;
    OperationService& operator=(const OperationService&) = delete;
    ~OperationService();

    OperationEngine& engine() const { return *engine_; }
    const std::shared_ptr<OperationEngine>& shared_engine() const { return engine_; }

private:
    std::shared_ptr<OperationEngine> engine_;
    std::mutex worker_mutex_;
    std::thread worker_;
};

// Starts the worker on the engine; fails with kWorkerSpawnFailure when the thread cannot start.
core::Result<std::unique_ptr<OperationService>> start_operation_service(std::shared_ptr<OperationEngine> engine,
                                                                        const WorkerSpawner& spawn = {});

}  // namespace tervane::ops
