#include "tervane/ops/operation_service.hpp"

#include <pthread.h>

#include <string>
#include <system_error>

#include "tervane/core/log.hpp"

namespace tervane::ops {

core::Result<std::thread> spawn_named_thread(std::string_view name, std::function<void()> body) {
    const std::string thread_name(name);
    try {
        return std::thread([thread_name, body = std::move(body)] {
            pthread_setname_np(pthread_self(), thread_name.c_str());
            core::run_guarded(thread_name, body);
        });
    } catch (const std::system_error& error) {
        auto record = core::new_tervane_error(core::ErrorCode::Internal, kWorkerSpawnFailure);
        record.detail = error.what();
        return core::fail(std::move(record));
    }
}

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
    auto worker = spawn ? spawn(body) : spawn_named_thread(kWorkerThreadName, body);
    if (!worker) {
        auto error = std::move(worker).error();
        error.message = std::string(kWorkerSpawnFailure);
        return core::fail(std::move(error));
    }
    return std::make_unique<OperationService>(std::move(engine), std::move(worker).value());
}

}  // namespace tervane::ops
