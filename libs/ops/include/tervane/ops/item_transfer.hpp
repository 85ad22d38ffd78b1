#pragma once
// Copying or moving one item to its target inside a job: the name conflict and its answers
// (replace: a file copied over a file swaps with it, anything else is set aside under a backup
// name until the new item stands; keep both under a free name; merge two folders; skip), the
// rename that only changes letter case, and the loop over the items of a copy or move job.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/ops/engine_hooks.hpp"
#include "tervane/ops/operation_records.hpp"
#include "tervane/ops/run_context.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {

enum class ItemResult : std::uint8_t {
    done,
    left_in_place,  // a skip answer, or the target is the item itself
    not_done,       // failed, or parts of it were left behind
    // A move across file systems whose copy stands whole at the target while the source could
    // not be removed: the item is there, and so is its original.
    original_kept,
};

// The warning of a move that kept its original: source, then target.
inline constexpr std::string_view kMoveKeptOriginal =
    "\"{}\" was copied to \"{}\", but the original could not be removed, so it is kept.";

struct ItemOutcome {
    std::optional<std::string> created_path;
    ItemResult result = ItemResult::done;

    bool skipped() const { return result == ItemResult::not_done || result == ItemResult::original_kept; }
    bool operator==(const ItemOutcome&) const = default;
};

// The item's status: left in place is skipped; not done, or done with an error recorded on the
// way, is failed; a copy that stands whole with its original kept is done (its error stays on
// the job, and a warning says the original is kept).
JobItemStatus item_status(const RunContext& context, const ItemOutcome& outcome);

core::Result<ItemOutcome> copy_or_move_item(RunContext& context, bool is_move, const std::filesystem::path& source,
                                            const std::filesystem::path& target, std::uint32_t depth);

// The body of copy and move jobs: item i goes to the destination under its planned name.
core::Result<void> copy_items_into(RunContext& context, bool is_move, const std::vector<std::string>& sources,
                                   const std::filesystem::path& destination);

// The folder's entries into an existing folder, each asked about on its own; a moved folder
// goes only once everything in it has moved. True when anything was skipped.
core::Result<bool> merge_folder(RunContext& context, bool is_move, const std::filesystem::path& source,
                                const std::filesystem::path& destination, std::uint32_t depth);

// A move to a name that differs only in letter case in a folder that ignores case: through a
// ".tervane-part-case-N" name beside it, neither rename replacing anything; a second rename
// that fails puts the item back under its old name.
core::Result<StepOutcome> rename_case_only(RunContext& context, const std::filesystem::path& source,
                                           const std::filesystem::path& destination, const ElevationRequest& request);

// What a copy or move that left something at the destination records for undo: a finished move
// as moved, anything else as created (once).
void record_undo_fact(RunContext& context, bool is_move, const std::filesystem::path& source,
                      const std::filesystem::path& destination);

}  // namespace tervane::ops
