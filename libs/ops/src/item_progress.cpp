/*
 * Keeps the item state held in RunContext in step with what the port is told. An item is marked
 * active, collects errors while it runs, and is finished with the first of them if it failed.
 */
#include "tervane/ops/run_context.hpp"

namespace tervane::ops {

void mark_item_active(RunContext& context, std::uint64_t index) {
    context.item_active = true;
    context.current_item = index;
    context.current_item_error.reset();
    context.control.item_had_error = false;
    context.port.item_started(index);
}

void finish_item(RunContext& context, std::uint64_t index, JobItemStatus status,
                 const std::optional<std::string>& created_path) {
    std::optional<JobErrorRecord> error;
    if (status == JobItemStatus::failed) error = std::exchange(context.current_item_error, std::nullopt);
    context.port.item_finished(index, status, std::move(error), created_path);
    // insert().second is false for a path seen before, so a path reported by two items is listed
    // once.
    if (created_path && status != JobItemStatus::skipped && context.created_paths_seen.insert(*created_path).second)
        context.created_paths.push_back(*created_path);
    context.item_active = false;
}

void record_item_error(RunContext& context, JobErrorRecord record) {
    context.control.item_had_error = true;
    // Only an item's first error is kept and announced; later ones still reach context.errors.
    if (!context.current_item_error) {
        context.current_item_error = record;
        if (context.item_active) context.port.item_error(context.current_item, record);
    }
    context.errors.push_back(std::move(record));
}

void add_job_warning(RunContext& context, std::string warning) { context.port.add_warning(std::move(warning)); }

}  // namespace tervane::ops
