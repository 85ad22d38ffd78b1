#pragma once
// The undo and redo history: what a finished job did, kept as the steps that reverse it. An
// undo or redo is an ordinary job whose body runs those steps; what the steps do is recorded in
// turn and becomes the entry of the other direction. Nothing here deletes: what a step removes
// goes to the Trash, so the opposite step can bring it back.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/ops/engine_hooks.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/ops/item_transfer.hpp"
#include "tervane/ops/operation_records.hpp"
#include "tervane/ops/run_context.hpp"
#include "tervane/ops/trash_item.hpp"
#include "tervane/ops/trash_location.hpp"

namespace tervane::ops {

inline constexpr std::string_view kNothingToUndo = "There is nothing to undo.";
inline constexpr std::string_view kNothingToRedo = "There is nothing to redo.";
// Entries kept on each stack; past it the oldest goes, as the memory of one session is bounded.
inline constexpr std::size_t kMaxUndoEntries = 100;
// Steps kept for one entry. A larger one is kept without its steps, as not undoable, so that
// an undo never skips it and reverses an older operation in its place.
inline constexpr std::size_t kMaxUndoSteps = 100'000;
inline constexpr std::string_view kTooManyStepsToUndo = "This operation changed too many items to be undone.";

struct MoveStep {
    std::string from;
    std::string to;
    bool operator==(const MoveStep&) const = default;
};
struct RecycleStep {
    std::string path;
    bool operator==(const RecycleStep&) const = default;
};
struct RestoreStep {
    std::string trash_id;
    std::string original_path;
    bool operator==(const RestoreStep&) const = default;
};
using UndoStep = std::variant<MoveStep, RecycleStep, RestoreStep>;

struct HistoryEntry {
    std::vector<UndoStep> steps;  // run in order; empty only when not undoable
    std::optional<std::string> destination_name;
    std::uint64_t item_count = 1;
    OperationKind kind = OperationKind::copy;
    std::optional<std::string> not_undoable;  // why; the answer of an undo that reaches it

    bool operator==(const HistoryEntry&) const = default;
};

// The entry an undo or redo job was made from, carried in its plan until it ends.
struct HistorySource {
    HistoryEntry entry;
    bool redo = false;
};

// The reversing steps of a run: Trash entries restored first, then moves back, then what the run
// made goes to the Trash, so the items of a new folder leave it before the folder goes.
std::vector<UndoStep> undo_steps_from(const UndoLog& log);

HistoryEntrySummary history_summary(const HistoryEntry& entry);

// How the steps reach the Trash; the listing names the entries of an undo job's items.
struct UndoTrash {
    // Answers the id of the new entry.
    std::function<core::Result<std::string>(FileSystem& file_system, const std::filesystem::path& path)> recycle;
    std::function<core::Result<ItemOutcome>(RunContext& context, const std::string& trash_id,
                                            const std::string& original_path)>
        restore;
    std::function<std::vector<TrashItem>()> list;
};

// The Trash of the context.
std::shared_ptr<const UndoTrash> undo_trash_in(const TrashContext& context);

// The body of an undo or redo job: step n is item n.
struct UndoSteps final : TaskBody {
    std::vector<UndoStep> steps;
    std::shared_ptr<const UndoTrash> trash;

    core::Result<void> run(RunContext& context) override;
};

}  // namespace tervane::ops
