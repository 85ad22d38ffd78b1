#pragma once
// What the engine reaches outside itself: the journal that keeps unfinished jobs for crash
// recovery, the runner of single items as administrator, the planner that turns a request into
// items and a task body, and the task body that the worker runs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/ops/operation_records.hpp"

namespace tervane::ops {

class RunPort;
struct RunContext;

// The engine ignores what these report: a journal that cannot write does not stop a job.
class OperationJournal {
public:
    virtual ~OperationJournal() = default;
    // Stores or replaces the job's row.
    virtual core::Result<void> save_job(const OperationJob& job) = 0;
    // Removes the job's row and every temporary-file row of the job.
    virtual core::Result<void> delete_job(std::string_view job_id) = 0;
    virtual core::Result<void> add_temp_file(std::string_view job_id, std::string_view path) = 0;
    virtual core::Result<void> remove_temp_file(std::string_view job_id, std::string_view path) = 0;
    // The part files of one batch of copies. A journal that can should make each list one
    // transaction: one per file costs more than the copies of small files themselves.
    virtual core::Result<void> add_temp_files(std::string_view job_id, const std::vector<std::string>& paths);
    virtual core::Result<void> remove_temp_files(std::string_view job_id, const std::vector<std::string>& paths);
    // The rows of parts renamed into place go, then the rows of the parts about to be made are
    // stored: one transaction where the journal can, rather than a commit for each.
    virtual core::Result<void> replace_temp_files(std::string_view job_id, const std::vector<std::string>& removed,
                                                  const std::vector<std::string>& added);
};

// A step that the administrator helper could redo: "copy", "move" or "delete" of one source,
// with the job's copy options.
struct ElevationRequest {
    std::string kind;
    std::string source;
    std::optional<std::string> destination;
    bool preserve_timestamps = true;
    bool verify_copy = false;

    bool operator==(const ElevationRequest&) const = default;
};

// Through this the runner reports the bytes the helper has done so far.
struct JobHandle {
    RunPort* port = nullptr;

    void report_bytes_done(std::uint64_t bytes_done) const;
};

class ElevationRunner {
public:
    virtual ~ElevationRunner() = default;
    virtual core::Result<void> run(const ElevationRequest& request, const JobHandle& job) = 0;
};

// The work of one job. A failure of one item is recorded against it and the body goes on; the
// body returns an error only when the whole job must stop (CANCELLED ends it as cancelled).
class TaskBody {
public:
    virtual ~TaskBody() = default;
    virtual core::Result<void> run(RunContext& context) = 0;
};

struct PlannedJob {
    std::vector<std::string> sources;
    std::optional<std::string> destination;
    std::vector<JobItem> items;
    std::shared_ptr<TaskBody> body;
};

// Checks a request and plans it under the new job's id; its error is the request's answer.
class OperationPlanner {
public:
    virtual ~OperationPlanner() = default;
    virtual core::Result<PlannedJob> plan(const OperationRequest& request, std::string_view job_id) = 0;
};

}  // namespace tervane::ops
