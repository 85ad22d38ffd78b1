#pragma once
// Listing the power-undo records and reverting one of them on disk.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::power {

struct PowerUndoResult {
    std::string id;
    std::string kind;
    std::uint64_t restored = 0;
    std::string message;
};

// Newest first.
std::vector<UndoRecord> list_power_undo(const UndoStore& store);

// Reverts the record's action and removes it. Every item the record left is checked first: one
// that changed since refuses the whole undo, and nothing moves. A failed "rename" undo moves its
// own steps back; any failure keeps the record.
core::Result<PowerUndoResult> undo_power_action(const UndoStore& store, std::string_view undo_id);

// Reverses renames in two phases through ".tervane-undo-<j>.tmp" names, rolling its own moves
// back on failure; for the start-up repair and the "rename" undo alike.
core::Result<void> reverse_renames(ops::FileSystem& file_system, const std::vector<RenamePair>& renames);

}  // namespace tervane::power

namespace tervane::core::json {

template <>
struct Fields<power::PowerUndoResult> {
    using T = power::PowerUndoResult;
    static constexpr std::string_view name = "PowerUndoResult";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("kind", &T::kind),
        field("restored", &T::restored),
        field("message", &T::message),
    };
};
extern template struct Codec<power::PowerUndoResult>;

}  // namespace tervane::core::json
