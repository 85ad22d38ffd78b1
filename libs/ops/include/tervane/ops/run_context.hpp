#pragma once
// The state of one run of one job, handed to every task routine: what it recorded, what the
// user answered so far, and the flags through which pause and cancel reach it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "tervane/ops/engine_hooks.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/ops/operation_records.hpp"
#include "tervane/ops/run_port.hpp"

namespace tervane::ops {

// Shared with the commands and any copy threads of the run, so a flag set by a command reaches
// code that is already running. A paused run sleeps on the condition until resumed or cancelled.
struct JobFlags {
    std::atomic<bool> pause{false};
    std::atomic<bool> cancel{false};

    void set_pause(bool paused);
    void request_cancel();
    // Returns at once unless paused; then when resumed or cancelled. A waiter given `on_poke`
    // runs it (outside the lock) each time the run is poked while it waits.
    void wait_while_paused(const std::function<void()>& on_poke = {}) const;
    // Wakes a waiter that takes pokes, once, and keeps the poke for one that is not waiting yet.
    void poke() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable bool poked_ = false;
};

// Every effect of the run that an undo would have to reverse.
struct UndoLog {
    struct Trashed {
        std::string original_path;
        std::string trash_id;
    };
    struct Moved {
        std::string from;
        std::string to;
    };
    struct Restored {
        std::string trash_id;
        std::string path;
    };
    std::vector<Trashed> trashed;
    std::vector<Moved> moved;
    std::vector<std::string> created;
    std::vector<Restored> restored;

    bool empty() const { return trashed.empty() && moved.empty() && created.empty() && restored.empty(); }
};

struct JobControl {
    std::shared_ptr<JobFlags> flags;
    std::shared_ptr<ElevationRunner> runner;
    std::shared_ptr<FileSystem> file_system;
    bool preserve_timestamps = true;
    bool verify_copy = false;
    bool skip_all = false;
    bool item_had_error = false;
    std::optional<ConflictAction> remembered_conflict;
    OperationKind kind = OperationKind::copy;
};

struct RunContext {
    RunContext(RunPort& run_port, std::string id, JobControl run_control)
        : job_id(std::move(id)), port(run_port), control(std::move(run_control)) {}

    bool item_active = false;
    std::uint64_t current_item = 0;
    std::string job_id;
    std::vector<JobErrorRecord> errors;
    UndoLog undo_log;
    std::vector<std::string> created_paths;  // without duplicates
    // What is already listed in created_paths and undo_log.created (the first `undo_indexed`
    // of it), so each check for a repeat is a lookup: a walk of the list per item would make a
    // job of many items quadratic.
    std::unordered_set<std::string> created_paths_seen;
    std::set<std::filesystem::path> undo_created_seen;
    std::size_t undo_indexed = 0;
    std::vector<std::string> warnings;
    std::optional<JobErrorRecord> current_item_error;
    RunPort& port;
    JobControl control;
};

// Item bookkeeping. Each publishes the job when at least the publish interval has passed since
// its last snapshot; none of them journals.
void mark_item_active(RunContext& context, std::uint64_t index);
// The item takes the status (done, skipped or failed), its first error when failed, and its
// full byte count; a created path is listed unless the item was skipped.
void finish_item(RunContext& context, std::uint64_t index, JobItemStatus status,
                 const std::optional<std::string>& created_path = std::nullopt);
void record_item_error(RunContext& context, JobErrorRecord record);
// Shows the warning on the job at once. The job keeps it from then on, so it is not put in the
// run's `warnings` too: those are added to the job when it ends.
void add_job_warning(RunContext& context, std::string warning);

}  // namespace tervane::ops
