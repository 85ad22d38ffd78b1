// Trash entries removed for good, one at a time, each looked up again first.

#include "tervane/ops/engine.hpp"
#include "tervane/ops/job_error.hpp"
#include "tervane/ops/prompts.hpp"
#include "tervane/ops/trash_data_move.hpp"
#include "tervane/ops/trash_purge.hpp"
#include "tervane/ops/trash_tasks.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {
namespace {

// Deletes the data first and the metadata file last, because the metadata is what makes the entry
// findable by id. Trouble with this one item marks it failed and still returns success, so the
// caller's loop goes on; an error passed on by TRY ends the whole run.
core::Result<void> delete_trash_item(RunContext& context, const TrashContext& trash, std::uint64_t index,
                                     const std::string& id) {
    FileSystem& file_system = *context.control.file_system;
    const auto entry = find_trash_item(trash, id);
    if (!entry) {
        TRY(const ErrorAnswer answer,
            error_prompt(context, id, std::nullopt, core::new_tervane_error(core::ErrorCode::NotFound, kTrashItemGone),
                         std::nullopt));
        (void)answer;
        // The answer changes nothing: the entry is gone, so the item fails whatever was chosen.
        finish_item(context, index, JobItemStatus::failed);
        return {};
    }
    // An entry whose data is already missing skips this step and loses just its metadata file.
    if (const auto data = present_data(file_system, *entry)) {
        TRY(const bool skipped, delete_tree(context, *data));
        // What is left of the data stays listed, so it can be deleted again.
        if (skipped) {
            finish_item(context, index, JobItemStatus::failed);
            return {};
        }
    }
    if (auto removed = delete_trash_metadata_file(file_system, *entry); !removed) {
        // Entries with unreadable metadata have no original path, so their name is shown instead.
        const std::string& shown = entry->original_path.empty() ? entry->name : entry->original_path;
        record_item_error(context, job_error_record(shown, removed.error()));
        finish_item(context, index, JobItemStatus::failed);
        return {};
    }
    report_item_bytes(context, index);
    finish_item(context, index, JobItemStatus::done);
    return {};
}

}  // namespace

core::Result<void> run_delete_from_trash_task(RunContext& context, const TrashContext& trash,
                                              const std::vector<std::string>& ids) {
    for (std::uint64_t index = 0; index < ids.size(); ++index) {
        // The checkpoint comes before the item is marked active, so an error from it leaves this
        // item and the later ones untouched.
        TRY_VOID(context.port.checkpoint());
        mark_item_active(context, index);
        TRY_VOID(delete_trash_item(context, trash, index, ids[index]));
    }
    return {};
}

}  // namespace tervane::ops
