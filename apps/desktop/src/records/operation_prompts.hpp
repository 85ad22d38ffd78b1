/*
 * Each record carries the id of the prompt it answers and the chosen action. The name tables fix
 * how an action is spelled in JSON, and the field lists fix which members an answer has. The
 * extern template lines leave the codecs to be compiled in one source file instead of in each
 * includer.
 */
#pragma once
// The answers to the two prompts of a running operation: a name conflict and a failed step.

#include <cstdint>
#include <string>

#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

// The name tables below follow this order, so a new action goes before count and its name to the
// same position. count stands for the number of actions, 4 here, and has no name.
enum class ConflictAction : std::uint8_t { replace, skip, keep_both, merge, count };
enum class ErrorAction : std::uint8_t { retry, skip, skip_all, cancel, retry_elevated, count };

struct ConflictResolution {
    std::string conflict_id;
    ConflictAction action = ConflictAction::skip;
    bool apply_to_all = false;

    bool operator==(const ConflictResolution&) const = default;
};

struct ErrorResolution {
    std::string error_id;
    ErrorAction action = ErrorAction::skip;

    bool operator==(const ErrorResolution&) const = default;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct EnumNames<desktop::ConflictAction> {
    static constexpr auto names =
        enum_table<desktop::ConflictAction, std::string_view>({"replace", "skip", "keepBoth", "merge"});
};

template <>
struct EnumNames<desktop::ErrorAction> {
    static constexpr auto names =
        enum_table<desktop::ErrorAction, std::string_view>({"retry", "skip", "skipAll", "cancel", "retryElevated"});
};

// Here applyToAll is not marked required, unlike the id and the action.
template <>
struct Fields<desktop::ConflictResolution> {
    using T = desktop::ConflictResolution;
    static constexpr std::string_view name = "ConflictResolution";
    static constexpr auto list = std::tuple{
        field("conflictId", &T::conflict_id, required),
        field("action", &T::action, required),
        field("applyToAll", &T::apply_to_all),
    };
};
extern template struct Codec<desktop::ConflictResolution>;

template <>
struct Fields<desktop::ErrorResolution> {
    using T = desktop::ErrorResolution;
    static constexpr std::string_view name = "ErrorResolution";
    static constexpr auto list = std::tuple{
        field("errorId", &T::error_id, required),
        field("action", &T::action, required),
    };
};
extern template struct Codec<desktop::ErrorResolution>;

}  // namespace tervane::core::json
