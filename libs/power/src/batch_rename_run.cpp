/*
 * Carries out a rename plan in two rounds: all items first move to temporary names, then from
 * there to their targets, so swaps and chains do not block each other. A journal with the paths
 * and identities of the items is written before the first move and removed when the batch ends. A
 * failed batch is rolled back and then repaired from its journal. recover_pending_batches applies
 * the same repair to journals that an interrupted run left behind.
 */
#include "tervane/power/batch_rename_run.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_set>
#include <utility>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/power/atomic_output.hpp"
#include "tervane/power/rename_text.hpp"

namespace tervane::core::json {
template struct Codec<power::BatchRenameResult>;
template struct Codec<power::JournalPair>;
template struct Codec<power::BatchJournal>;
}  // namespace tervane::core::json

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using core::ErrorCode;

// pending_journals finds files by this prefix and suffix, so the name built in
// execute_batch_rename_plan has to use both.
constexpr std::string_view kJournalPrefix = "batch-";
constexpr std::string_view kJournalSuffix = ".journal.json";
constexpr std::string_view kLabel = "Batch rename";

// One item on its way from source to temporary to target.
struct Staged {
    fs::path temporary;
    fs::path source;
    fs::path target;
};

// A bare name has no parent, and "." then stands for the current folder, so the temporary name can
// be joined to it.
fs::path folder_of(const std::string& path) {
    const auto parent = parent_text(path);
    return !parent || parent->empty() ? fs::path(".") : fs::path(*parent);
}

// The row renames within its own folder to a name that passes the rules: a plan changed on its
// way back could otherwise move items anywhere.
bool row_is_sound(const BatchRenameItem& row) {
    // The target is rebuilt from the row's own folder and must come out the same: for "/a/x" the
    // target "/b/y" fails, because the rebuilt path is "/a/y".
    const std::string name = last_component(row.target_path);
    if (validate_new_name(name)) return false;
    return join_name(parent_text(row.path), name) == row.target_path;
}

bool same_identity(const ops::ItemInfo& info, const JournalPair& pair) {
    return static_cast<std::uint64_t>(info.device) == pair.device &&
           static_cast<std::uint64_t>(info.inode) == pair.inode;
}

// Tells whether the journalled item itself is at the path. Another item that has taken the name
// since does not match and so is not moved by the repair.
bool is_at(ops::FileSystem& file_system, const std::string& path, const JournalPair& pair) {
    auto info = file_system.metadata(path);
    return info && same_identity(*info, pair);
}

// Moves back what the batch moved, best effort, newest first.
void roll_back(ops::FileSystem& file_system, const std::vector<Staged>& staged, const std::vector<Staged>& done) {
    // All targets go back to temporary names before any source name is filled. After a swap of a
    // and b each old name is held by the other item, so moving straight back would fail. Entries
    // in done are also in staged, so the second loop takes them the rest of the way.
    for (auto it = done.rbegin(); it != done.rend(); ++it)
        (void)ops::rename_without_replacing(file_system, it->target, it->temporary);
    for (auto it = staged.rbegin(); it != staged.rend(); ++it)
        (void)ops::rename_without_replacing(file_system, it->temporary, it->source);
}

std::vector<fs::path> pending_journals(const UndoStore& store) {
    std::vector<fs::path> journals;
    auto names = store.file_system.list(store.folder);
    if (!names) return journals;
    for (const auto& name : *names)
        if (name.starts_with(kJournalPrefix) && name.ends_with(kJournalSuffix)) journals.push_back(store.folder / name);
    // Gives a fixed order, whatever order the folder listing has.
    std::sort(journals.begin(), journals.end());
    return journals;
}

// A batch that finished and was recorded needs no repair: only its journal is left.
bool recorded(const UndoStore& store, const BatchJournal& journal) {
    // Covers a stop between saving the undo record and removing the journal: without this check
    // the repair would turn a finished batch back. Pairs are compared by position, which works
    // because the record is filled in the same order as the journal.
    for (const auto& record : load_undo_index(store)) {
        // The equal sizes also keep the index into renames below within bounds.
        if (record.kind != kRenameKind || record.renames.size() != journal.pairs.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < journal.pairs.size() && same; ++i)
            same = record.renames[i].from == journal.pairs[i].from && record.renames[i].to == journal.pairs[i].to;
        if (same) return true;
    }
    return false;
}

// The first pass gathers moved items under their temporary names, the second sends each to its old
// name or, failing that, to its new one. Items that end up under new names go into an undo record.
void recover_journal(const UndoStore& store, const BatchJournal& journal, BatchRecovery& recovery) {
    auto& file_system = store.file_system;
    // Every item found under its new name goes to its temporary name first, so that swaps and
    // chains free each other's old names.
    std::vector<bool> staged(journal.pairs.size(), false);
    for (std::size_t i = journal.pairs.size(); i-- > 0;) {
        const JournalPair& pair = journal.pairs[i];
        // The state is read from the disk and not from the journal, which does not say how far the
        // batch came. An item found at neither path is left alone, for example one that had not
        // been moved yet.
        if (is_at(file_system, pair.temporary, pair)) {
            staged[i] = true;
        } else if (pair.to != pair.from && is_at(file_system, pair.to, pair)) {
            staged[i] = static_cast<bool>(ops::rename_without_replacing(file_system, pair.to, pair.temporary));
            if (!staged[i]) ++recovery.kept;  // stays under its new name, recorded below
        }
    }
    std::vector<RenamePair> kept;
    for (std::size_t i = 0; i < journal.pairs.size(); ++i) {
        const JournalPair& pair = journal.pairs[i];
        if (!staged[i]) {
            // Looks again by identity, which picks up the items whose move to the temporary name
            // failed above.
            if (pair.to != pair.from && is_at(file_system, pair.to, pair)) kept.push_back({pair.from, pair.to});
            continue;
        }
        if (ops::rename_without_replacing(file_system, pair.temporary, pair.from)) {
            ++recovery.restored;
        } else if (ops::rename_without_replacing(file_system, pair.temporary, pair.to)) {
            // Its old name was taken meanwhile: it keeps the new one, and the record can undo it.
            kept.push_back({pair.from, pair.to});
            ++recovery.kept;
        } else {
            ++recovery.stuck;
            core::log_warn("power", "a batch rename item stays under its temporary name", {{"path", pair.temporary}});
        }
    }
    // With nothing left under a new name there is nothing to undo, so no record is written.
    if (kept.empty()) return;
    UndoRecord record{.id = undo_id(),
                      .kind = std::string(kRenameKind),
                      .label = std::string(kLabel),
                      .created_ms = store.clock.now_epoch_ms(),
                      .renames = std::move(kept)};
    if (auto saved = record_power_undo(store, std::move(record)); !saved)
        core::log_warn("power", "the record of a repaired batch rename could not be saved",
                       {{"error", saved.error().message}});
}

}  // namespace

std::string batch_journal_text(const BatchJournal& journal) { return json::to_compact(journal); }

// Gives nullopt for text that is not UTF-8, repeats a key or does not read as a journal, so no
// move is based on doubtful paths.
std::optional<BatchJournal> parse_batch_journal_text(std::string_view text) {
    if (!core::is_valid_utf8(text)) return std::nullopt;
    json::ParseOptions options;
    options.refuse_duplicate_keys = true;
    auto journal = json::read_text<BatchJournal>(text, options);
    if (!journal) return std::nullopt;
    return std::move(journal).value();
}

core::Result<BatchRenameResult> execute_batch_rename_plan(const UndoStore& store, const BatchRenamePlan& plan,
                                                          core::PathDialect dialect) {
    auto& file_system = store.file_system;
    // Points into plan.items, which stays unchanged for the whole call. Row j and journal pair j
    // describe the same item from here on.
    std::vector<const BatchRenameItem*> rows;
    for (const auto& item : plan.items)
        if (item.status == kStatusOk) rows.push_back(&item);
    if (rows.empty()) return BatchRenameResult{0, plan.items.size(), std::nullopt};
    // The whole plan is checked before the first move, so one bad row stops the batch with nothing
    // to roll back.
    for (const auto* row : rows)
        if (!row_is_sound(*row)) return core::fail(ErrorCode::InvalidInput, "The rename plan is not valid.");

    std::unordered_set<std::string> targets;
    BatchJournal journal;
    for (const auto* row : rows) {
        if (!targets.insert(rename_key(row->target_path, dialect)).second)
            return core::fail(ErrorCode::InvalidInput, "Two items would be renamed to the same name.");
        // The identity is taken while the item still has its old name; the repair later recognises
        // it by this alone.
        auto info = file_system.metadata(row->path);
        if (!info) return core::fail(core::with_location(std::move(info).error().error, row->path));
        journal.pairs.push_back({row->path, row->target_path, "", static_cast<std::uint64_t>(info->device),
                                 static_cast<std::uint64_t>(info->inode)});
    }
    // Process id, time and position together keep the temporary names apart: for process 4321 the
    // third item's name starts with ".tervane-batch-4321-2-". Using the item's own folder keeps
    // each move within one folder.
    const std::uint64_t batch_ns = epoch_nanoseconds();
    const std::string stamp = std::to_string(::getpid());
    for (std::size_t j = 0; j < rows.size(); ++j)
        journal.pairs[j].temporary = (folder_of(rows[j]->path) / (".tervane-batch-" + stamp + "-" + std::to_string(j) +
                                                                  "-" + std::to_string(batch_ns) + ".tmp"))
                                         .string();

    // On disk before anything moves, so that a start after a crash can put the batch back.
    const fs::path journal_file = store.folder / (std::string(kJournalPrefix) + stamp + "-" + std::to_string(batch_ns) +
                                                  std::string(kJournalSuffix));
    // A failure here returns before anything has moved.
    TRY_VOID(write_file_atomic(file_system, journal_file, batch_journal_text(journal)));

    std::vector<Staged> staged;
    std::vector<Staged> done;
    // The journal is removed only after the rollback and the repair, so a stop in the middle still
    // leaves it for the next start. The caller gets the first error, whatever the repair achieves.
    const auto fail_batch = [&](core::TervaneError error) -> core::Result<BatchRenameResult> {
        roll_back(file_system, staged, done);
        BatchRecovery recovery;
        // What the rollback could not move back is repaired as a start would.
        recover_journal(store, journal, recovery);
        (void)file_system.remove_file(journal_file);
        return core::fail(std::move(error));
    };
    // In a chain of a to b and b to c, b has to be free before a can take it, so this loop
    // finishes before any target is filled. An item joins staged only after its move worked, so
    // the rollback covers just what really moved.
    for (std::size_t j = 0; j < rows.size(); ++j) {
        Staged step{journal.pairs[j].temporary, rows[j]->path, rows[j]->target_path};
        if (auto moved = rename_no_replace(file_system, step.source, step.temporary, step.source); !moved)
            return fail_batch(std::move(moved).error());
        staged.push_back(std::move(step));
    }
    for (const Staged& step : staged) {
        // When only the spelling within one key changes, the lookup is skipped.
        if (rename_key(step.source.native(), dialect) != rename_key(step.target.native(), dialect)) {
            if (auto there = file_system.resolved_metadata(step.target); there && there->type != ops::ItemType::folder)
                return fail_batch(core::new_tervane_error(ErrorCode::AlreadyExists,
                                                          "An item with the new name appeared while renaming."));
        }
        if (auto moved = rename_no_replace(file_system, step.temporary, step.target, step.target); !moved)
            return fail_batch(std::move(moved).error());
        done.push_back(step);
    }

    UndoRecord record{.id = undo_id(),
                      .kind = std::string(kRenameKind),
                      .label = std::string(kLabel),
                      .created_ms = store.clock.now_epoch_ms()};
    for (const auto* row : rows) record.renames.push_back({row->path, row->target_path});
    // Copied before the record is moved away below.
    std::optional<std::string> id = record.id;
    // The items are already renamed, so a record that cannot be saved does not fail the batch; the
    // result just has no undo id.
    if (!record_power_undo(store, std::move(record))) id.reset();
    (void)file_system.remove_file(journal_file);
    // A plan of five rows with three marked ok gives 3 renamed and 2 skipped.
    return BatchRenameResult{rows.size(), plan.items.size() - rows.size(), std::move(id)};
}

BatchRecovery recover_pending_batches(const UndoStore& store) {
    BatchRecovery recovery;
    for (const auto& file : pending_journals(store)) {
        // Counts each journal found, including those that cannot be read or need no repair.
        ++recovery.journals;
        auto text = read_whole_file(store.file_system, file);
        if (text)
            if (auto journal = parse_batch_journal_text(*text); journal && !recorded(store, *journal))
                recover_journal(store, *journal, recovery);
        (void)store.file_system.remove_file(file);
    }
    return recovery;
}

}  // namespace tervane::power
