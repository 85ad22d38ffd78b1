/*
 * Plain records, each paired with a Fields table that ties its members to JSON keys for the codec.
 * The codecs are declared extern here and instantiated in custom_action_records.cpp, so a new
 * record needs four pieces: the struct, its table, the extern line and the instantiation.
 */
#pragma once
// The answers of the custom-action commands: the list with the built-ins, an import's counts, and
// what a run started or computed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/custom_action.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

struct CustomActionList {
    std::vector<core::CustomActionDefinition> actions;
    std::vector<core::BuiltinActionInfo> builtins;
    bool operator==(const CustomActionList&) const = default;
};

struct ActionsImportResult {
    std::string path;
    std::uint64_t imported = 0;
    std::uint64_t skipped = 0;
    std::uint64_t total = 0;
    bool operator==(const ActionsImportResult&) const = default;
};

// run_checksum_action appends these in the order of the selection. The size comes from the digest,
// not from the metadata read before it.
struct ActionFileHash {
    std::string path;
    std::string name;
    std::string sha256;
    std::uint64_t size = 0;
    bool operator==(const ActionFileHash&) const = default;
};

// One shape for four outcomes, told apart by `kind`. For "hashes", `launched` stays 0 and `hashes`
// is filled; "terminal" and "vscode" report 1; "launched" reports the number of processes started.
struct CustomActionRunResult {
    std::string action_id;
    std::string action_name;
    std::string kind;  // "launched", "terminal", "vscode" or "hashes"
    std::uint64_t launched = 0;
    // Set by the built-in actions; the run of a user action leaves it empty.
    std::optional<std::string> message;
    std::vector<ActionFileHash> hashes;
    bool operator==(const CustomActionRunResult&) const = default;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::CustomActionList> {
    using T = desktop::CustomActionList;
    static constexpr std::string_view name = "CustomActionList";
    static constexpr auto list = std::tuple{
        field("actions", &T::actions),
        field("builtins", &T::builtins),
    };
};
// Keeps each including source from instantiating the codec itself; without the matching line in
// the .cpp file, its uses would fail to link.
extern template struct Codec<desktop::CustomActionList>;

template <>
struct Fields<desktop::ActionsImportResult> {
    using T = desktop::ActionsImportResult;
    static constexpr std::string_view name = "ActionsImportResult";
    static constexpr auto list = std::tuple{
        field("path", &T::path),
        field("imported", &T::imported),
        field("skipped", &T::skipped),
        field("total", &T::total),
    };
};
extern template struct Codec<desktop::ActionsImportResult>;

template <>
struct Fields<desktop::ActionFileHash> {
    using T = desktop::ActionFileHash;
    static constexpr std::string_view name = "ActionFileHash";
    static constexpr auto list = std::tuple{
        field("path", &T::path),
        field("name", &T::name),
        field("sha256", &T::sha256),
        field("size", &T::size),
    };
};
extern template struct Codec<desktop::ActionFileHash>;

template <>
struct Fields<desktop::CustomActionRunResult> {
    using T = desktop::CustomActionRunResult;
    static constexpr std::string_view name = "CustomActionRunResult";
    // The keys are what readers of the JSON depend on, so a member can be renamed freely as long
    // as its key stays. The two fields marked omit_empty are the ones some runs leave unset: a
    // user action has neither, a terminal or editor start has only the message, a checksum run has
    // both.
    static constexpr auto list = std::tuple{
        field("actionId", &T::action_id),
        field("actionName", &T::action_name),
        field("kind", &T::kind),
        field("launched", &T::launched),
        field("message", &T::message, omit_empty),
        field("hashes", &T::hashes, omit_empty),
    };
};
extern template struct Codec<desktop::CustomActionRunResult>;

}  // namespace tervane::core::json
