/*
 * Defines the data that passes through rename planning and its JSON form. A request pairs paths
 * with one set of options, and plan_batch_rename_items turns it into a plan of rows with totals,
 * reading the disk only through the given file system. Problems of a single item are reported in
 * its row, so a successful result can still hold rows that cannot be renamed. The Fields
 * specializations at the end tie each struct to its JSON keys, so a member added to a struct needs
 * an entry there to be carried in JSON.
 */
#pragma once
// Batch rename planning: new names for up to 5000 items from one set of options, with a status
// per item. Nothing is renamed; each valid row costs at most two metadata probes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::power {

inline constexpr std::size_t kMaxRenameItems = 5000;

// These initial values serve code that builds the options directly; the JSON side takes its
// defaults from default_batch_rename_options() through Fields::defaults.
struct BatchRenameOptions {
    std::string template_text{};
    std::string find{};
    std::string replace{};
    bool use_regex = false;
    bool case_sensitive = true;
    bool include_extension = false;
    std::string case_mode = "preserve";
    std::uint32_t start_number = 1;
    std::uint32_t step = 1;
};

BatchRenameOptions default_batch_rename_options();

struct BatchRenameRequest {
    std::vector<std::string> paths{};
    BatchRenameOptions options;
};

// The status holds one of the kStatus texts below.
struct BatchRenameItem {
    std::string path{};
    std::string old_name{};
    std::string new_name{};
    std::string target_path{};
    std::string status{};
    std::optional<std::string> error{};
    // Compares every member, the error text included.
    bool operator==(const BatchRenameItem&) const = default;
};

struct BatchRenamePlan {
    std::vector<BatchRenameItem> items{};
    std::uint64_t renamable = 0;
    std::uint64_t conflicts = 0;
    std::uint64_t errors = 0;
    std::uint64_t unchanged = 0;
};

// The statuses are kept as text in the rows and go into the JSON as they are, so changing one
// changes what readers of a plan receive.
inline constexpr std::string_view kStatusOk = "ok";
inline constexpr std::string_view kStatusUnchanged = "unchanged";
inline constexpr std::string_view kStatusInvalid = "invalid";
inline constexpr std::string_view kStatusConflict = "conflict";
inline constexpr std::string_view kStatusDuplicate = "duplicate";

// The plan for the request at `now_ms`; only request-level problems fail it.
core::Result<BatchRenamePlan> plan_batch_rename_items(ops::FileSystem& file_system, const BatchRenameRequest& request,
                                                      std::int64_t now_ms,
                                                      core::PathDialect dialect = core::kHostPathDialect);

// "YYYY-MM-DD" parts of the UTC day of a time (proleptic Gregorian, floor division).
struct CivilDate {
    // Month and day count from 1, and the initial values are the epoch day itself.
    std::int64_t year = 1970;
    unsigned month = 1;
    unsigned day = 1;
};
// Floor division matters before the epoch: -1 ms belongs to day -1, 1969-12-31, while truncation
// would give day 0.
CivilDate civil_date_of(std::int64_t epoch_ms);

}  // namespace tervane::power

namespace tervane::core::json {

// The key is "template", but the member is template_text because template is a reserved word in
// C++.
template <>
struct Fields<power::BatchRenameOptions> {
    using T = power::BatchRenameOptions;
    static constexpr std::string_view name = "BatchRenameOptions";
    static constexpr auto list = std::tuple{
        field("template", &T::template_text),
        field("find", &T::find),
        field("replace", &T::replace),
        field("useRegex", &T::use_regex),
        field("caseSensitive", &T::case_sensitive),
        field("includeExtension", &T::include_extension),
        field("caseMode", &T::case_mode),
        field("startNumber", &T::start_number),
        field("step", &T::step),
    };
    static T defaults() { return power::default_batch_rename_options(); }
};
// Keeps including files from instantiating the codec themselves; one source file has to
// instantiate it explicitly, or the link fails.
extern template struct Codec<power::BatchRenameOptions>;

template <>
struct Fields<power::BatchRenameRequest> {
    using T = power::BatchRenameRequest;
    static constexpr std::string_view name = "BatchRenameRequest";
    static constexpr auto list = std::tuple{field("paths", &T::paths), field("options", &T::options)};
};
extern template struct Codec<power::BatchRenameRequest>;

// Every key but "error" is marked required; "error" is marked to be left out when empty.
template <>
struct Fields<power::BatchRenameItem> {
    using T = power::BatchRenameItem;
    static constexpr std::string_view name = "BatchRenameItem";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),        field("oldName", &T::old_name, required),
        field("newName", &T::new_name, required), field("targetPath", &T::target_path, required),
        field("status", &T::status, required),    field("error", &T::error, omit_empty),
    };
};
extern template struct Codec<power::BatchRenameItem>;

template <>
struct Fields<power::BatchRenamePlan> {
    using T = power::BatchRenamePlan;
    static constexpr std::string_view name = "BatchRenamePlan";
    static constexpr auto list = std::tuple{
        field("items", &T::items, required),         field("renamable", &T::renamable, required),
        field("conflicts", &T::conflicts, required), field("errors", &T::errors, required),
        field("unchanged", &T::unchanged, required),
    };
};
extern template struct Codec<power::BatchRenamePlan>;

}  // namespace tervane::core::json
