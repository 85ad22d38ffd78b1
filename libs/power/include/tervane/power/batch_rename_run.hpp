#pragma once
// Batch rename execution: every "ok" row of a plan renamed, all or nothing, in two phases through
// temporary names (so swaps and chains need no order), recorded as one "rename" undo record.
// Before the first move a journal of the batch goes to disk in the undo folder; a start that
// finds one (the process ended mid-batch) puts the batch back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/power/batch_rename_plan.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::power {

struct BatchRenameResult {
    std::uint64_t renamed = 0;
    std::uint64_t skipped = 0;
    std::optional<std::string> undo_id;
};

// One row of a running batch, as its journal keeps it: the source's identity finds the item
// under whichever of its three names it has.
struct JournalPair {
    std::string from;
    std::string to;
    std::string temporary;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const JournalPair&) const = default;
};

struct BatchJournal {
    std::vector<JournalPair> pairs;
};

core::Result<BatchRenameResult> execute_batch_rename_plan(const UndoStore& store, const BatchRenamePlan& plan,
                                                          core::PathDialect dialect = core::kHostPathDialect);

std::string batch_journal_text(const BatchJournal& journal);
std::optional<BatchJournal> parse_batch_journal_text(std::string_view text);

// What a start found of batches that never finished.
struct BatchRecovery {
    std::uint64_t journals = 0;
    std::uint64_t restored = 0;  // items back under their old names
    std::uint64_t kept = 0;      // items left under their new names, with a "rename" record
    std::uint64_t stuck = 0;     // items that could be moved nowhere
};

// Puts every pending batch of the undo folder back under its old names; an item whose old name
// is taken keeps its new name and goes into a "rename" record. Each journal is removed after.
BatchRecovery recover_pending_batches(const UndoStore& store);

}  // namespace tervane::power

namespace tervane::core::json {

template <>
struct Fields<power::BatchRenameResult> {
    using T = power::BatchRenameResult;
    static constexpr std::string_view name = "BatchRenameResult";
    static constexpr auto list = std::tuple{
        field("renamed", &T::renamed),
        field("skipped", &T::skipped),
        field("undoId", &T::undo_id),
    };
};
extern template struct Codec<power::BatchRenameResult>;

template <>
struct Fields<power::JournalPair> {
    using T = power::JournalPair;
    static constexpr std::string_view name = "JournalPair";
    static constexpr auto list = std::tuple{
        field("from", &T::from, required),           field("to", &T::to, required),
        field("temporary", &T::temporary, required), field("device", &T::device, required),
        field("inode", &T::inode, required),
    };
};
extern template struct Codec<power::JournalPair>;

template <>
struct Fields<power::BatchJournal> {
    using T = power::BatchJournal;
    static constexpr std::string_view name = "BatchJournal";
    static constexpr auto list = std::tuple{field("pairs", &T::pairs, required)};
};
extern template struct Codec<power::BatchJournal>;

}  // namespace tervane::core::json
