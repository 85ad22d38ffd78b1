#pragma once
// Planning: a request checked and turned into the job's items, its shown sources and
// destination, and its task body, before anything is stored. Every error a request can get
// before a job exists comes from here, checks in a fixed order, the first failure answered.
// Planning reads one metadata record per source (one Trash listing for the Trash kinds), never
// walks a tree and never changes anything on disk.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/ops/engine_hooks.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/ops/operation_records.hpp"
#include "tervane/ops/task_list.hpp"
#include "tervane/ops/trash_item.hpp"

namespace tervane::ops {

// A fresh listing of the Trash; its error is the request's answer.
using TrashLister = std::function<core::Result<std::vector<TrashItem>>()>;

struct PlanningSeams {
    std::shared_ptr<FileSystem> file_system;        // empty: the Linux body
    TrashLister list_trash;                         // empty: the user's Trash
    std::shared_ptr<const RemovalRunners> runners;  // handed to every task list
    // Plans extract and compress, with the application's archive service; empty: those kinds
    // are refused with kNoRunner.
    std::shared_ptr<OperationPlanner> archive_kinds;
};

// The path joined onto the current directory when relative; an absolute path unchanged.
core::Result<std::string> absolute_path(std::string_view path);

core::Result<PlannedJob> plan_operation(const OperationRequest& request, std::string_view job_id,
                                        const PlanningSeams& seams);

class TaskPlanner final : public OperationPlanner {
public:
    explicit TaskPlanner(PlanningSeams seams = {});
    core::Result<PlannedJob> plan(const OperationRequest& request, std::string_view job_id) override;

private:
    PlanningSeams seams_;
};

}  // namespace tervane::ops
