#include <algorithm>

#include "tervane/ops/engine.hpp"
#include "tervane/ops/run_context.hpp"

namespace tervane::ops {

void mark_item_active(RunContext& context, std::uint64_t index) {
    context.item_active = true;
    context.current_item = index;
    context.current_item_error.reset();
    context.control.item_had_error = false;
    context.engine.update_job(
        context.job_id,
        [&](OperationJob& job) {
            if (index < job.items.size()) {
                job.items[index].status = JobItemStatus::active;
                job.current_path = job.items[index].source;
            } else {
                job.current_path = std::string();
            }
        },
        Announce::when_due);
}

void finish_item(RunContext& context, std::uint64_t index, JobItemStatus status,
                 const std::optional<std::string>& created_path) {
    std::optional<JobErrorRecord> error;
    if (status == JobItemStatus::failed) error = std::exchange(context.current_item_error, std::nullopt);
    context.engine.update_job(
        context.job_id,
        [&](OperationJob& job) {
            if (index < job.items.size()) {
                auto& item = job.items[index];
                item.status = status;
                item.error = std::move(error);
                item.bytes_done = item.bytes_total;
                // The path really written (a kept-both copy's own name), which what follows the
                // job acts on; a skipped item's planned destination may be an unrelated file.
                if (created_path && status == JobItemStatus::done) item.destination = *created_path;
            }
            if (status == JobItemStatus::done) ++job.completed_items;
            if (status == JobItemStatus::skipped) ++job.skipped_items;
            if (status == JobItemStatus::failed) ++job.failed_items;
        },
        Announce::when_due);
    auto& created = context.created_paths;
    if (created_path && status != JobItemStatus::skipped &&
        std::find(created.begin(), created.end(), *created_path) == created.end())
        created.push_back(*created_path);
    context.item_active = false;
}

void record_item_error(RunContext& context, JobErrorRecord record) {
    context.control.item_had_error = true;
    if (!context.current_item_error) {
        context.current_item_error = record;
        if (context.item_active) {
            const std::uint64_t index = context.current_item;
            context.engine.update_job(
                context.job_id,
                [&](OperationJob& job) {
                    if (index < job.items.size() && !job.items[index].error) job.items[index].error = record;
                },
                Announce::when_due);
        }
    }
    context.errors.push_back(std::move(record));
}

void add_job_warning(RunContext& context, std::string warning) {
    context.engine.update_job(
        context.job_id, [&](OperationJob& job) { job.warnings.push_back(std::move(warning)); }, Announce::publish_now);
}

}  // namespace tervane::ops
