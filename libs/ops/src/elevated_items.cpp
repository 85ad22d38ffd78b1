#include "tervane/ops/elevated_items.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "tervane/core/uuid.hpp"
#include "tervane/ops/epoch_time.hpp"
#include "tervane/ops/path_safety.hpp"
#include "tervane/ops/prompts.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

// The item itself, never what a link points at; what cannot be read is a file of size 0.
MeasuredItem measure(FileSystem& file_system, const std::string& path) {
    const auto info = file_system.metadata(extended_length_path(path));
    if (!info) return {0, "file"};
    return {info->size, info->type == ItemType::folder ? "folder" : "file"};
}

bool exists(FileSystem& file_system, const fs::path& path) {
    return file_system.metadata(extended_length_path(path.string())).has_value();
}

std::optional<std::string> operation_name(OperationKind kind) {
    switch (kind) {
        case OperationKind::copy: return "copy";
        case OperationKind::move: return "move";
        case OperationKind::delete_items: return "delete";
        default: return std::nullopt;
    }
}

// What the finished element leaves for undo: a copy that stands, a move whose source went.
void record_elevated_fact(RunContext& context, const ElevatedItem& item) {
    FileSystem& file_system = *context.control.file_system;
    if (context.control.kind == OperationKind::copy && exists(file_system, item.target))
        context.undo_log.created.push_back(item.target.string());
    if (context.control.kind == OperationKind::move && !exists(file_system, item.request.source))
        context.undo_log.moved.push_back({item.request.source, item.target.string()});
}

}  // namespace

core::Result<void> ElevatedItems::run(RunContext& context) {
    FileSystem& file_system = *context.control.file_system;
    std::vector<MeasuredItem> measured;
    std::uint64_t total = 0;
    for (const auto& item : items) {
        measured.push_back(measure(file_system, item.request.source));
        const std::uint64_t size = measured.back().bytes;
        total = size > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                         : total + size;
    }
    context.port.items_measured(measured, total, false);

    const auto& runner = context.control.runner;
    for (std::uint64_t index = 0; index < items.size(); ++index) {
        const ElevatedItem& item = items[index];
        TRY_VOID(context.port.checkpoint());
        mark_item_active(context, index);
        if (!runner) {
            const auto error = core::new_tervane_error(ErrorCode::ProviderUnsupported, kHelperUnavailable);
            TRY(const ErrorAnswer answer,
                error_prompt(context, item.request.source, item.request.destination, error, std::nullopt));
            (void)answer;
            finish_item(context, index, JobItemStatus::failed);
            continue;
        }
        const JobHandle handle{&context.port};
        std::optional<fs::path> destination;
        if (item.request.destination) destination = fs::path(*item.request.destination);
        TRY(const StepOutcome outcome, guarded_step(context, {item.request.source, destination, std::nullopt},
                                                    [&] { return runner->run(item.request, handle); }));
        if (outcome == StepOutcome::skipped) {
            finish_item(context, index, JobItemStatus::failed);
            continue;
        }
        record_elevated_fact(context, item);
        // A delete leaves nothing behind to list.
        std::optional<std::string> created;
        if (!item.target.empty()) created = item.target.string();
        finish_item(context, index, JobItemStatus::done, created);
    }
    return {};
}

core::Result<std::pair<OperationJob, JobPlan>> plan_elevated_retry(const OperationJob& failed, FileSystem& file_system,
                                                                   const CopyDefaults& defaults,
                                                                   const core::Clock& clock) {
    const auto name = operation_name(failed.kind);
    if (!name)
        return core::fail(ErrorCode::InvalidInput,
                          "Administrator retry is only available for copy, move and delete operations.");
    std::vector<const JobErrorRecord*> denied;
    if (failed.summary)
        for (const auto& record : failed.summary->errors)
            if (record.code == "ACCESS_DENIED") denied.push_back(&record);
    if (denied.empty())
        return core::fail(ErrorCode::InvalidInput,
                          "There are no access-denied failures to retry with administrator privileges.");

    OperationJob job;
    job.id = core::new_uuid_v4();
    const std::string prefix = "item-" + job.id.substr(0, 8) + "-";
    auto body = std::make_shared<ElevatedItems>();
    std::set<std::pair<std::string, std::optional<std::string>>> seen;
    for (std::size_t n = 0; n < denied.size(); ++n) {
        const JobErrorRecord& record = *denied[n];
        std::optional<std::string> destination;
        if (failed.kind != OperationKind::delete_items) destination = record.destination;
        if (!seen.insert({record.path, destination}).second) continue;
        if (failed.kind != OperationKind::delete_items && !destination) continue;
        body->items.push_back(
            {ElevationRequest{*name, record.path, destination, defaults.preserve_timestamps, defaults.verify_copy},
             destination ? fs::path(*destination) : fs::path()});
        const MeasuredItem measured = measure(file_system, record.path);
        job.items.push_back({prefix + std::to_string(n), record.path, destination,
                             final_name(record.path).value_or(record.path), measured.kind, JobItemStatus::pending,
                             measured.bytes, 0, std::nullopt});
    }
    if (job.items.empty())
        return core::fail(ErrorCode::InvalidInput,
                          "There are no access-denied failures that support administrator retry.");

    job.kind = failed.kind;
    for (const auto& item : job.items) job.sources.push_back(item.source);
    job.destination = failed.destination;
    job.created_at = now_epoch_ms(clock);
    job.total_items = job.items.size();
    job.undoable = is_undoable_kind(job.kind);
    job.elevated = true;
    JobPlan plan{std::move(body), defaults.preserve_timestamps, defaults.verify_copy, JobOrigin::user, job.kind,
                 std::nullopt};
    return std::pair{std::move(job), std::move(plan)};
}

}  // namespace tervane::ops
