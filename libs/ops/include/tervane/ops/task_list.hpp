#pragma once
// The task body of every kind but the archive ones: what planning fixed (sources, destination,
// name, template) and the dispatch by kind to the runners, which run on the job's thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/ops/engine_hooks.hpp"
#include "tervane/ops/operation_records.hpp"
#include "tervane/ops/run_context.hpp"

namespace tervane::ops {

inline constexpr std::string_view kNewFolderWithItemsName = "New Folder With Items";

// A runner given the job's sources in item order.
using SourcesRunner = std::function<core::Result<void>(RunContext& context, const std::vector<std::string>& sources)>;

// The runners of the kinds that remove items or go through the Trash, plugged in by the code
// that owns the Trash. A kind without its runner ends its job with kNoRunner.
struct RemovalRunners {
    SourcesRunner trash;
    SourcesRunner delete_items;
    SourcesRunner restore;
    SourcesRunner delete_from_trash;
    SourcesRunner empty_trash;
};
inline constexpr std::string_view kNoRunner = "This operation cannot run here.";

struct TaskList final : TaskBody {
    std::vector<std::string> sources;
    std::optional<std::string> destination;
    std::optional<std::string> name;
    std::optional<std::string> template_name;
    OperationKind kind = OperationKind::copy;
    std::shared_ptr<const RemovalRunners> runners;

    core::Result<void> run(RunContext& context) override;
};

// The sizes and kinds of the job's items, read before the first is touched so progress shows
// in bytes from the start; journalled and published at once. Only a cancel fails it.
core::Result<void> measure_task_items(RunContext& context, const std::vector<std::string>& sources);

}  // namespace tervane::ops
