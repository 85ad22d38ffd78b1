#include "tervane/power/undo_actions.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/ops/tree_ops.hpp"
#include "tervane/power/atomic_output.hpp"

namespace tervane::core::json {
template struct Codec<power::PowerUndoResult>;
}

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

constexpr std::string_view kGone = "That power action is no longer available to undo.";

fs::path undo_temporary(const RenamePair& pair, std::size_t position) {
    return fs::path(pair.to + ".tervane-undo-" + std::to_string(position) + ".tmp");
}

bool changed(const ItemFingerprint& then, const ItemFingerprint& now) {
    if (then.device != now.device || then.inode != now.inode || then.folder != now.folder) return true;
    return !then.folder && (then.size != now.size || then.modified_ns != now.modified_ns);
}

// Refuses the undo when an item the action left is another item now, or was changed.
core::Result<void> check_unchanged(const UndoStore& store, const UndoRecord& record) {
    auto text = read_whole_file(store.file_system, fingerprint_path(store, record.id));
    if (!text) return {};
    const auto prints = parse_fingerprints_text(*text);
    if (!prints) return {};
    for (const auto& then : *prints) {
        const auto now = fingerprint_of(store.file_system, then.path);
        if (now && changed(then, *now))
            return core::fail(core::with_location(
                core::new_tervane_error(ErrorCode::InvalidInput,
                                        then.path + " changed after this action; undo was refused to keep it."),
                then.path));
    }
    return {};
}

core::Result<void> restore_backup(ops::FileSystem& file_system, const std::string& backup, const std::string& target) {
    // The backup is streamed: it may be as large as any file a tool replaced.
    auto source = file_system.open_file(backup);
    if (!source) return core::fail(std::move(source).error().error);
    TRY(auto output, StreamedOutput::begin(file_system, target));
    TRY_VOID(output.copy_from(source->get()));
    TRY_VOID(std::move(output).commit());
    (void)file_system.remove_file(backup);
    return {};
}

core::Result<std::uint64_t> undo_replace(ops::FileSystem& file_system, const UndoRecord& record) {
    if (!record.target) return core::fail(ErrorCode::Internal, "Undo record has no target.");
    if (!record.backup) return core::fail(ErrorCode::Internal, "Undo record has no backup.");
    TRY_VOID(restore_backup(file_system, *record.backup, *record.target));
    return 1;
}

core::Result<std::uint64_t> undo_remove_created(ops::FileSystem& file_system, const UndoRecord& record) {
    for (auto it = record.paths.rbegin(); it != record.paths.rend(); ++it) {
        auto info = file_system.metadata(*it);
        if (!info) {
            if (info.error().number == ENOENT) continue;
            return core::fail(std::move(info).error().error);
        }
        if (info->type == ops::ItemType::folder)
            TRY_VOID(ops::delete_tree_quietly(file_system, *it, [] { return core::Result<void>(); }));
        else
            TRY_VOID(ops::plain_result(file_system.remove_file(*it)));
    }
    return record.paths.size();
}

core::Result<std::uint64_t> undo_join(ops::FileSystem& file_system, const UndoRecord& record) {
    std::uint64_t restored = 0;
    if (record.target) {
        if (record.backup) {
            TRY_VOID(restore_backup(file_system, *record.backup, *record.target));
        } else if (auto removed = file_system.remove_file(*record.target);
                   !removed && removed.error().number != ENOENT) {
            return core::fail(std::move(removed).error().error);
        }
        ++restored;
    }
    for (auto it = record.renames.rbegin(); it != record.renames.rend(); ++it) {
        TRY_VOID(move_file(file_system, it->to, it->from, it->from));
        ++restored;
    }
    return restored;
}

core::Result<std::uint64_t> revert(const UndoStore& store, const UndoRecord& record) {
    if (record.kind == kRenameKind) {
        TRY_VOID(reverse_renames(store.file_system, record.renames));
        return record.renames.size();
    }
    if (record.kind == kReplaceFileKind) return undo_replace(store.file_system, record);
    if (record.kind == kRemoveCreatedKind) return undo_remove_created(store.file_system, record);
    if (record.kind == kJoinKind) return undo_join(store.file_system, record);
    return core::fail(ErrorCode::ProviderUnsupported, "Undo kind '" + record.kind + "' is not supported.");
}

}  // namespace

std::vector<UndoRecord> list_power_undo(const UndoStore& store) {
    std::lock_guard lock(undo_index_mutex());
    auto records = load_undo_index(store);
    return {records.rbegin(), records.rend()};
}

core::Result<void> reverse_renames(ops::FileSystem& file_system, const std::vector<RenamePair>& renames) {
    // Phase one: every `to` to its temporary name, last pair first.
    std::vector<std::size_t> staged;
    std::optional<core::TervaneError> failure;
    for (std::size_t j = renames.size(); j-- > 0;) {
        const RenamePair& pair = renames[j];
        if (auto moved = rename_no_replace(file_system, pair.to, undo_temporary(pair, j), pair.to); !moved) {
            failure = std::move(moved).error();
            break;
        }
        staged.push_back(j);
    }
    // Phase two: each temporary to its `from`, first pair first.
    std::vector<std::size_t> done;
    if (!failure) {
        for (auto it = staged.rbegin(); it != staged.rend(); ++it) {
            const RenamePair& pair = renames[*it];
            if (auto moved = rename_no_replace(file_system, undo_temporary(pair, *it), pair.from, pair.from); !moved) {
                failure = std::move(moved).error();
                break;
            }
            done.push_back(*it);
        }
    }
    if (!failure) return {};
    // The undo failed: what it moved goes back, so the action stays as it was and can be retried.
    for (auto it = done.rbegin(); it != done.rend(); ++it)
        (void)ops::rename_without_replacing(file_system, renames[*it].from, undo_temporary(renames[*it], *it));
    for (auto it = staged.rbegin(); it != staged.rend(); ++it)
        (void)ops::rename_without_replacing(file_system, undo_temporary(renames[*it], *it), renames[*it].to);
    return core::fail(std::move(*failure));
}

core::Result<PowerUndoResult> undo_power_action(const UndoStore& store, std::string_view undo_id) {
    std::lock_guard lock(undo_index_mutex());
    auto records = load_undo_index(store);
    auto found = std::find_if(records.begin(), records.end(), [&](const UndoRecord& r) { return r.id == undo_id; });
    if (found == records.end()) return core::fail(ErrorCode::NotFound, kGone);
    // Copied: the list loses it below, and the record's files are removed after.
    UndoRecord record = *found;
    TRY_VOID(check_unchanged(store, record));
    TRY(const std::uint64_t restored, revert(store, record));
    records.erase(found);
    TRY_VOID(save_undo_index(store, records));
    remove_record_files(store, record, false);
    return PowerUndoResult{std::string(undo_id), record.kind, restored, "Undid " + record.label};
}

}  // namespace tervane::power
