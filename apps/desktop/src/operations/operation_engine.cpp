#include "operations/operation_engine.hpp"

#include <pthread.h>

#include <string>
#include <system_error>

#include "tervane/core/log.hpp"

namespace tervane::desktop {

void OperationEngine::set_copy_defaults(CopyDefaults defaults) {
    std::lock_guard lock(options_mutex_);
    copy_defaults_ = defaults;
}

CopyDefaults OperationEngine::copy_defaults() const {
    std::lock_guard lock(options_mutex_);
    return copy_defaults_;
}

void OperationEngine::set_observer(OperationObserver observer) {
    std::lock_guard lock(observer_mutex_);
    observer_ = std::move(observer);
}

void OperationEngine::run_worker() {
    std::unique_lock lock(jobs_mutex_);
    jobs_changed_.wait(lock, [&] { return shutdown_; });
}

void OperationEngine::shut_down() {
    {
        std::lock_guard lock(jobs_mutex_);
        shutdown_ = true;
    }
    jobs_changed_.notify_all();
}

std::size_t OperationEngine::job_count() const {
    std::lock_guard lock(jobs_mutex_);
    return jobs_.size();
}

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
        return core::unexpected(std::move(record));
    }
}

OperationService::~OperationService() {
    engine_->shut_down();
    std::lock_guard lock(worker_mutex_);
    if (worker_.joinable()) worker_.join();
}

core::Result<std::shared_ptr<OperationService>> start_operation_service(std::shared_ptr<ArchiveService> archive,
                                                                        std::shared_ptr<OperationJournal> journal,
                                                                        CopyDefaults defaults,
                                                                        const WorkerSpawner& spawn) {
    auto engine = std::make_shared<OperationEngine>(std::move(archive), std::move(journal),
                                                    std::make_shared<const ElevationRunner>());
    auto body = [engine] { engine->run_worker(); };
    auto worker = spawn ? spawn(body) : spawn_named_thread(kOperationWorkerName, body);
    if (!worker) {
        auto error = std::move(worker).error();
        error.message = std::string(kWorkerSpawnFailure);
        return core::unexpected(std::move(error));
    }
    auto service = std::make_shared<OperationService>(engine, std::move(worker).value());
    engine->set_copy_defaults(defaults);
    return service;
}

}  // namespace tervane::desktop
