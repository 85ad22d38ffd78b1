// The runners of a task list, by kind.

#include "tervane/ops/item_transfer.hpp"
#include "tervane/ops/path_safety.hpp"
#include "tervane/ops/task_list.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

constexpr std::string_view kDestinationRequired = "A destination folder is required.";

core::Unexpected<core::TervaneError> invalid(std::string_view message) {
    return core::fail(ErrorCode::InvalidInput, message);
}

core::Result<void> mapped(FsResult<void> made, const fs::path& target) {
    if (!made) return core::fail(core::with_location(std::move(made).error().error, target.string()));
    return {};
}

core::Result<void> run_create(RunContext& context, const TaskList& plan) {
    if (!plan.destination) return invalid(kDestinationRequired);
    if (!plan.name) return invalid("A name is required.");
    FileSystem& file_system = *context.control.file_system;
    const fs::path target = fs::path(*plan.destination) / *plan.name;
    mark_item_active(context, 0);
    const std::string template_name = plan.template_name.value_or("textDocument");
    // Each form fails on a name taken since planning and leaves what took it as it is.
    if (template_name == "textDocument") {
        auto created = file_system.create_file(target, 0666);
        if (!created) return core::fail(core::with_location(std::move(created).error().error, target.string()));
    } else if (template_name == "folder") {
        TRY_VOID(mapped(file_system.make_folder(target, 0777), target));
    } else {
        if (file_system.metadata(target))
            return core::fail(core::with_location(
                core::new_tervane_error(ErrorCode::AlreadyExists, "An item with that name already exists."),
                target.string()));
        TRY(const bool skipped, copy_tree(context, template_name, target, 0));
        if (skipped)
            return core::fail(core::with_location(
                core::new_tervane_error(ErrorCode::Internal, "The template could not be copied completely."),
                target.string()));
    }
    context.undo_log.created.push_back(target.string());
    finish_item(context, 0, JobItemStatus::done, target.string());
    return {};
}

core::Result<void> run_rename(RunContext& context, const TaskList& plan) {
    if (plan.sources.empty()) return invalid("Rename accepts exactly one item.");
    if (!plan.destination) return invalid("The destination path is required.");
    mark_item_active(context, 0);
    TRY(const ItemOutcome outcome, copy_or_move_item(context, true, plan.sources.front(), *plan.destination, 0));
    finish_item(context, 0, item_status(context, outcome), outcome.created_path);
    return {};
}

core::Result<void> run_duplicate(RunContext& context, const TaskList& plan) {
    for (std::uint64_t index = 0; index < plan.sources.size(); ++index) {
        TRY_VOID(context.port.checkpoint());
        mark_item_active(context, index);
        std::optional<std::string> target;
        if (const auto& planned = context.port.planned_items(); index < planned.size())
            target = planned[index].destination;
        if (!target) return invalid("The duplicate destination is missing.");
        TRY(const ItemOutcome outcome, copy_or_move_item(context, false, plan.sources[index], *target, 0));
        finish_item(context, index, item_status(context, outcome), outcome.created_path);
    }
    return {};
}

core::Result<void> run_new_folder_with_items(RunContext& context, const TaskList& plan) {
    if (!plan.destination) return invalid(kDestinationRequired);
    if (!plan.name) return invalid("A folder name is required.");
    const fs::path folder = fs::path(*plan.destination) / *plan.name;
    mark_item_active(context, 0);
    TRY_VOID(mapped(context.control.file_system->make_folder(folder, 0777), folder));
    context.undo_log.created.push_back(folder.string());
    finish_item(context, 0, JobItemStatus::done, folder.string());
    for (std::uint64_t index = 0; index < plan.sources.size(); ++index) {
        TRY_VOID(context.port.checkpoint());
        mark_item_active(context, index + 1);
        const auto name = final_name(plan.sources[index]);
        if (!name) {
            finish_item(context, index + 1, JobItemStatus::failed);
            continue;
        }
        TRY(const ItemOutcome outcome, copy_or_move_item(context, true, plan.sources[index], folder / *name, 0));
        finish_item(context, index + 1, item_status(context, outcome));
    }
    return {};
}

core::Result<void> run_removal(RunContext& context, const SourcesRunner& runner,
                               const std::vector<std::string>& sources) {
    if (!runner) return core::fail(ErrorCode::Internal, kNoRunner);
    return runner(context, sources);
}

// The Trash entries the job's items were planned from.
std::vector<std::string> item_sources(RunContext& context) {
    std::vector<std::string> sources;
    for (const auto& item : context.port.planned_items()) sources.push_back(item.source);
    return sources;
}

}  // namespace

core::Result<void> TaskList::run(RunContext& context) {
    static const RemovalRunners kNone;
    const RemovalRunners& removal = runners ? *runners : kNone;
    switch (kind) {
        case OperationKind::copy:
        case OperationKind::move:
            if (!destination) return invalid(kDestinationRequired);
            TRY_VOID(measure_task_items(context, sources));
            warn_if_low_disk_space(context, *destination);
            return copy_items_into(context, kind == OperationKind::move, sources, *destination);
        case OperationKind::trash:
            TRY_VOID(measure_task_items(context, sources));
            return run_removal(context, removal.trash, sources);
        case OperationKind::delete_items:
            TRY_VOID(measure_task_items(context, sources));
            return run_removal(context, removal.delete_items, sources);
        case OperationKind::restore: return run_removal(context, removal.restore, sources);
        case OperationKind::delete_from_trash: return run_removal(context, removal.delete_from_trash, sources);
        case OperationKind::empty_trash: return run_removal(context, removal.empty_trash, item_sources(context));
        case OperationKind::create: return run_create(context, *this);
        case OperationKind::rename: return run_rename(context, *this);
        case OperationKind::duplicate: return run_duplicate(context, *this);
        case OperationKind::new_folder_with_items: return run_new_folder_with_items(context, *this);
        case OperationKind::extract:
        case OperationKind::compress:
        case OperationKind::count: break;
    }
    return core::fail(ErrorCode::Internal, "Archive task plan mismatch.");
}

}  // namespace tervane::ops
