#pragma once
// The operation engine as the application state starts it: the job list under one mutex with
// its condition variable, the copy defaults, the observer slot and the worker thread
// `tervane-ops` that waits for queued jobs. Planning and running jobs belong to the
// file-operation engine, which takes this place.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "archive/archive_service.hpp"
#include "operations/operation_journal.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kOperationWorkerName = "tervane-ops";
inline constexpr std::string_view kWorkerSpawnFailure = "spawn operation engine worker";

// Runs one operation through the elevated helper; stateless, shared by handle.
class ElevationRunner {};

struct CopyDefaults {
    bool preserve_timestamps = true;
    bool verify_copy = false;
    bool operator==(const CopyDefaults&) const = default;
};

// Called with the job's JSON form on every change of a job.
using OperationObserver = std::function<void(const core::json::Value& job)>;

class OperationEngine {
public:
    OperationEngine(std::shared_ptr<ArchiveService> archive, std::shared_ptr<OperationJournal> journal,
                    std::shared_ptr<const ElevationRunner> elevation)
        : archive_(std::move(archive)), journal_(std::move(journal)), elevation_(std::move(elevation)) {}

    void set_copy_defaults(CopyDefaults defaults);
    CopyDefaults copy_defaults() const;
    void set_observer(OperationObserver observer);

    // The worker loop: waits for queued jobs until shut down.
    void run_worker();
    // Sets the shutdown flag and every job's cancel flag and wakes the worker.
    void shut_down();
    std::size_t job_count() const;

    const std::shared_ptr<OperationJournal>& journal() const { return journal_; }

private:
    std::shared_ptr<ArchiveService> archive_;
    std::shared_ptr<OperationJournal> journal_;
    std::shared_ptr<const ElevationRunner> elevation_;

    mutable std::mutex jobs_mutex_;
    std::condition_variable jobs_changed_;
    std::vector<core::json::Value> jobs_;
    bool shutdown_ = false;

    mutable std::mutex options_mutex_;
    CopyDefaults copy_defaults_;

    std::mutex observer_mutex_;
    OperationObserver observer_;
};

// Starts a thread running the body; the seam lets tests refuse, as a system out of threads does.
using WorkerSpawner = std::function<core::Result<std::thread>(std::function<void()> body)>;
core::Result<std::thread> spawn_named_thread(std::string_view name, std::function<void()> body);

// The desktop's handle on the engine: dropping the last one stops and joins the worker.
class OperationService {
public:
    OperationService(std::shared_ptr<OperationEngine> engine, std::thread worker)
        : engine_(std::move(engine)), worker_(std::move(worker)) {}
    OperationService(const OperationService&) = delete;
    OperationService& operator=(const OperationService&) = delete;
    ~OperationService();

    const std::shared_ptr<OperationEngine>& engine() const { return engine_; }

private:
    std::shared_ptr<OperationEngine> engine_;
    std::mutex worker_mutex_;
    std::thread worker_;
};

// Builds the engine, starts `tervane-ops` and applies the copy defaults. Fails (with
// kWorkerSpawnFailure, which the caller treats as fatal) only when the thread cannot start.
core::Result<std::shared_ptr<OperationService>> start_operation_service(std::shared_ptr<ArchiveService> archive,
                                                                        std::shared_ptr<OperationJournal> journal,
                                                                        CopyDefaults defaults,
                                                                        const WorkerSpawner& spawn = {});

}  // namespace tervane::desktop
