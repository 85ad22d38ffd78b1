#include "tervane/ops/operation_service.hpp"

#include "tervane/core/named_thread.hpp"

namespace tervane::ops {

OperationService::~OperationService() {
    engine_->stop();
    std::thread worker;
    {
        std::lock_guard lock(worker_mutex_);
        worker = std::move(worker_);
    }
    if (worker.joinable()) worker.join();
}

core::Result<std::unique_ptr<OperationService>> start_operation_service(std::shared_ptr<OperationEngine> engine,
                                                                        const WorkerSpawner& spawn) {
    auto body = [engine] { engine->run_worker(); };
    auto worker = spawn ? spawn(body) : core::spawn_named_thread(kWorkerThreadName, body);
    if (!worker) {
        auto error = std::move(worker).error();
        error.message = std::string(kWorkerSpawnFailure);
        return core::fail(std::move(error));
    }
    return std::make_unique<OperationService>(std::move(engine), std::move(worker).value());
}

}  // namespace tervane::ops
