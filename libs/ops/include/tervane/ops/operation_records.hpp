/*
 * Plain value types come first, and below them the tables that give every enum its JSON names and
 * every record its JSON keys. Data flows one way through them: a request becomes a job with items,
 * the job may stop on a conflict or error prompt that a resolution answers by id, and it ends in a
 * final status with a summary. The structs enforce nothing, so whoever fills a job keeps its
 * counters, status and prompts in step. Struct and table are matched by hand: a member added to
 * one needs its entry in the other, or it never reaches the JSON.
 */
#pragma once
// The records that carry a file operation through the program: the request that starts it, the
// job the engine keeps, publishes and journals with the records nested in it, the answers to its
// two prompts and the summary of the undo history. Each record's field table fixes its keys, their
// order, which are required on reading and which are left out when empty.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::ops {

// The wire names in EnumNames below carry no enumerator beside them, so position alone pairs the
// two lists: a kind added or moved here must be added or moved there too. `count` stays last,
// which makes its value the number of real kinds, 13; it is not a kind itself and has no name.
enum class OperationKind : std::uint8_t {
    copy,
    move,
    trash,
    // Its wire name is plain "delete", a word that C++ reserves and that an enumerator therefore
    // cannot have.
    delete_items,
    restore,
    delete_from_trash,
    empty_trash,
    create,
    rename,
    duplicate,
    new_folder_with_items,
    extract,
    compress,
    count,
};

// The order matters: every status from `completed` on is final.
enum class JobStatus : std::uint8_t {
    // The five statuses from here to `waiting_error` have the values 0 to 4 and belong to a job
    // that can still go on; a new one of that sort has to go in before `completed`.
    queued,
    running,
    paused,
    waiting_conflict,
    waiting_error,
    completed,
    completed_with_errors,
    cancelled,
    failed,
    count,
};

enum class JobOrigin : std::uint8_t { user, undo, redo, count };
enum class JobItemStatus : std::uint8_t { pending, active, done, skipped, failed, cancelled, count };
// `merge` makes sense for two folders only, which is what ConflictInfo::can_merge tells the one
// who answers.
enum class ConflictAction : std::uint8_t { replace, skip, keep_both, merge, count };
// `skip_all` reaches past the error it answers, and `retry_elevated` pairs with
// ErrorPrompt::can_elevate.
enum class ErrorAction : std::uint8_t { retry, skip, skip_all, cancel, retry_elevated, count };

// Compares enumerator values: `completed` is 5, so `waiting_error` (4) gives false while
// `cancelled` (7) and `failed` (8) give true. Final therefore means ended in any way, not
// succeeded. `count` (9) would pass as well, so it must not be used as a status.
constexpr bool is_final(JobStatus status) { return status >= JobStatus::completed; }

// The kinds whose finished jobs can be undone.
constexpr bool is_undoable_kind(OperationKind kind) {
    switch (kind) {
        case OperationKind::copy:
        case OperationKind::move:
        case OperationKind::trash:
        case OperationKind::restore:
        case OperationKind::create:
        case OperationKind::rename:
        case OperationKind::duplicate:
        case OperationKind::new_folder_with_items: return true;
        // Catches both deleting kinds, emptying the Trash, extract and compress. Because of the
        // default, a newly added kind counts as not undoable, without a compiler warning, until it
        // is listed above.
        default: return false;
    }
}

// "Queued", "WaitingConflict", …: the status as the log names it.
std::string_view status_display_name(JobStatus status);

// The result is optional because a name may match no kind; test it before using the value.
std::optional<OperationKind> operation_kind_from_name(std::string_view name);

// One failed step, used in four places: on its item, in an error prompt, in the summary's list
// and, through those, in the stored job text.
struct JobErrorRecord {
    std::string path;  // empty for the error that ended a whole run
    std::optional<std::string> destination;
    std::string code;  // the error code's wire name, e.g. "ACCESS_DENIED"
    std::string message;
    std::optional<std::string> detail;
    bool retryable = false;

    // The defaulted comparison goes member by member, here and in the records below, so a new
    // member takes part by itself, but its type must have an == of its own.
    bool operator==(const JobErrorRecord&) const = default;
};

// What planning fixes for one item (id, source, destination, name) together with what changes as
// the job runs. ItemStates keeps the second part separately in shared blocks, taking status, byte
// counts, kind and error from the planned item, so a new member that changes during the run needs
// a place in ItemState as well.
struct JobItem {
    std::string id;
    std::string source;
    std::optional<std::string> destination;
    std::string name;
    std::string kind;  // "file" or "folder"
    JobItemStatus status = JobItemStatus::pending;
    std::uint64_t bytes_total = 0;
    std::uint64_t bytes_done = 0;
    std::optional<JobErrorRecord> error;

    bool operator==(const JobItem&) const = default;
};

// Describes both sides of a name conflict so that the question can be put without reading the disk
// again. An answer refers to it through ConflictResolution::conflict_id.
struct ConflictInfo {
    std::string id;
    std::string source_path;
    std::string destination_path;
    std::string source_kind;
    std::string destination_kind;
    std::uint64_t source_size = 0;
    std::uint64_t destination_size = 0;
    // Optional, so that an unknown time is not mistaken for the time 0.
    std::optional<std::int64_t> source_modified_ms;
    std::optional<std::int64_t> destination_modified_ms;
    bool can_merge = false;

    bool operator==(const ConflictInfo&) const = default;
};

// The question put after a failed step. It wraps the error record and adds an id for
// ErrorResolution::error_id to name; path and destination stand here as well as inside the record.
struct ErrorPrompt {
    std::string id;
    std::string path;
    std::optional<std::string> destination;
    JobErrorRecord error;
    bool can_elevate = false;

    bool operator==(const ErrorPrompt&) const = default;
};

// The closing tally of a job. `cancelled` is a flag beside the counts, so a cancelled job can
// still report the items it had finished before.
struct OperationSummary {
    std::uint64_t completed = 0;
    std::uint64_t skipped = 0;
    std::uint64_t failed = 0;
    bool cancelled = false;
    std::vector<JobErrorRecord> errors;

    bool operator==(const OperationSummary&) const = default;
};

// The engine's whole view of one job, held by value: copying it copies every source, item and
// error, a cost that grows with the number of items. Optional members are those with no value in
// some phases, such as the finishing time of a job still running.
struct OperationJob {
    std::string id;
    OperationKind kind = OperationKind::copy;
    JobOrigin origin = JobOrigin::user;
    JobStatus status = JobStatus::queued;
    std::vector<std::string> sources;
    std::optional<std::string> destination;
    std::int64_t created_at = 0;
    std::optional<std::int64_t> started_at;
    std::optional<std::int64_t> finished_at;
    std::vector<JobItem> items;
    // Kept apart from items.size() on purpose: a progress update carries the job with its item
    // list emptied, and the total must still be readable there.
    std::uint64_t total_items = 0;
    std::uint64_t completed_items = 0;
    std::uint64_t skipped_items = 0;
    std::uint64_t failed_items = 0;
    std::uint64_t bytes_total = 0;
    std::uint64_t bytes_done = 0;
    std::optional<std::string> current_path;
    std::uint64_t bytes_per_sec = 0;
    // Empty means no estimate, which differs from an estimate of 0 ms; the rate above has no such
    // state and is simply 0.
    std::optional<std::uint64_t> eta_ms;
    std::optional<ConflictInfo> pending_conflict;
    std::optional<ErrorPrompt> pending_error;
    std::optional<OperationSummary> summary;
    std::vector<std::string> created_paths;
    bool undoable = false;
    bool can_retry_failed = false;
    bool cancel_requested = false;
    std::vector<std::string> warnings;
    bool elevated = false;

    bool operator==(const OperationJob&) const = default;
};

// One item of a progress update, with its place among the job's items.
struct ChangedJobItem {
    // Counts from 0 in the job's full item list. The receiver needs it because the update's own
    // list has gaps: if items 3 and 300 of 1000 changed, two entries arrive, with the indexes 3
    // and 300.
    std::uint64_t index = 0;
    JobItem item;

    bool operator==(const ChangedJobItem&) const = default;
};

// A progress update of a running job: its record without its sources and items, and only the
// items that changed since the update before it, so that its size follows the change, not the job.
struct OperationJobChange {
    // Its `sources` and `items` are empty here, which does not mean that the job has none; a
    // receiver must keep the lists it already holds and not overwrite them with these.
    OperationJob job;
    std::vector<ChangedJobItem> changed_items;

    bool operator==(const OperationJobChange&) const = default;
};

// One record for all kinds, so most members concern only some of them and only `kind` must be
// present in the JSON. Whether the members suit the kind is checked in planning, not on reading.
struct OperationRequest {
    OperationKind kind = OperationKind::copy;
    std::vector<std::string> sources;
    std::optional<std::string> destination;
    // An optional bool keeps three cases apart: not mentioned, false and true. Testing the
    // optional itself asks only whether the option was given; its value has to be read separately.
    std::optional<bool> preserve_timestamps;
    std::optional<bool> verify_copy;
    std::optional<std::string> name;
    std::optional<std::string> template_name;
    std::optional<std::string> archive;
    std::vector<std::string> entries;
    std::optional<std::string> format;
    std::optional<std::string> level;
    std::optional<std::string> password;
    std::optional<bool> allow_symlinks;

    bool operator==(const OperationRequest&) const = default;
};

// The answer to a ConflictInfo. With `apply_to_all` left at false it speaks for the one conflict
// it names.
struct ConflictResolution {
    std::string conflict_id;
    ConflictAction action = ConflictAction::skip;
    bool apply_to_all = false;

    bool operator==(const ConflictResolution&) const = default;
};

// Has no flag like `apply_to_all`; the wider answer is an action of its own, `skip_all`.
struct ErrorResolution {
    std::string error_id;
    ErrorAction action = ErrorAction::skip;

    bool operator==(const ErrorResolution&) const = default;
};

struct HistoryEntrySummary {
    OperationKind kind = OperationKind::copy;
    std::uint64_t item_count = 0;
    std::optional<std::string> destination_name;

    bool operator==(const HistoryEntrySummary&) const = default;
};

// The newest entry of each history stack; an empty stack has none.
struct OperationHistory {
    std::optional<HistoryEntrySummary> undo;
    std::optional<HistoryEntrySummary> redo;

    bool operator==(const OperationHistory&) const = default;
};

}  // namespace tervane::ops

namespace tervane::core::json {

// Changing a string here changes the stored and published format: a journal text holding the old
// name would no longer match any entry.
template <>
struct EnumNames<ops::OperationKind> {
    static constexpr auto names = enum_table<ops::OperationKind, std::string_view>({
        "copy",
        "move",
        "trash",
        "delete",
        "restore",
        "deleteFromTrash",
        "emptyTrash",
        "create",
        "rename",
        "duplicate",
        "newFolderWithItems",
        "extract",
        "compress",
    });
};

template <>
struct EnumNames<ops::JobStatus> {
    // Follows JobStatus by position: "completed" is the sixth string, index 5, just as the
    // enumerator has the value 5.
    static constexpr auto names = enum_table<ops::JobStatus, std::string_view>({
        "queued",
        "running",
        "paused",
        "waitingConflict",
        "waitingError",
        "completed",
        "completedWithErrors",
        "cancelled",
        "failed",
    });
};

template <>
struct EnumNames<ops::JobOrigin> {
    static constexpr auto names = enum_table<ops::JobOrigin, std::string_view>({"user", "undo", "redo"});
};

template <>
struct EnumNames<ops::JobItemStatus> {
    static constexpr auto names = enum_table<ops::JobItemStatus, std::string_view>(
        {"pending", "active", "done", "skipped", "failed", "cancelled"});
};

template <>
struct EnumNames<ops::ConflictAction> {
    static constexpr auto names = enum_table<ops::ConflictAction, std::string_view>(
        {"replace", "skip", "keepBoth", "merge"});
};

template <>
struct EnumNames<ops::ErrorAction> {
    static constexpr auto names = enum_table<ops::ErrorAction, std::string_view>(
        {"retry", "skip", "skipAll", "cancel", "retryElevated"});
};

template <>
struct Fields<ops::JobErrorRecord> {
    using T = ops::JobErrorRecord;
    static constexpr std::string_view name = "JobErrorRecord";
    // Each entry ties a JSON key to a member, with a flag. `required` makes reading fail when the
    // key is missing; `omit_empty` drops an empty member on writing. An error that ended a whole
    // run thus still writes its empty path as "path":"", while an unset detail leaves no key.
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),       field("destination", &T::destination, omit_empty),
        field("code", &T::code, required),       field("message", &T::message, required),
        field("detail", &T::detail, omit_empty), field("retryable", &T::retryable, required),
    };
};
// Keeps each including source file from instantiating the codec again. Exactly one source file
// must hold the matching `template struct` definition, or the program does not link; the same goes
// for each such line below.
extern template struct Codec<ops::JobErrorRecord>;

template <>
struct Fields<ops::JobItem> {
    using T = ops::JobItem;
    static constexpr std::string_view name = "JobItem";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("source", &T::source, required),
        field("destination", &T::destination, omit_empty),
        field("name", &T::name, required),
        field("kind", &T::kind, required),
        field("status", &T::status, required),
        field("bytesTotal", &T::bytes_total, required),
        field("bytesDone", &T::bytes_done, required),
        field("error", &T::error, omit_empty),
    };
};
extern template struct Codec<ops::JobItem>;

// The two modified times are written as null when unknown, never left out.
template <>
struct Fields<ops::ConflictInfo> {
    using T = ops::ConflictInfo;
    static constexpr std::string_view name = "ConflictInfo";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("sourcePath", &T::source_path, required),
        field("destinationPath", &T::destination_path, required),
        field("sourceKind", &T::source_kind, required),
        field("destinationKind", &T::destination_kind, required),
        field("sourceSize", &T::source_size, required),
        field("destinationSize", &T::destination_size, required),
        field("sourceModifiedMs", &T::source_modified_ms),
        field("destinationModifiedMs", &T::destination_modified_ms),
        field("canMerge", &T::can_merge, required),
    };
};
extern template struct Codec<ops::ConflictInfo>;

template <>
struct Fields<ops::ErrorPrompt> {
    using T = ops::ErrorPrompt;
    static constexpr std::string_view name = "ErrorPrompt";
    // `canElevate` has no flag, so it is written even when false but may be missing on reading,
    // where false is the member's default.
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("path", &T::path, required),
        field("destination", &T::destination, omit_empty),
        field("error", &T::error, required),
        field("canElevate", &T::can_elevate),
    };
};
extern template struct Codec<ops::ErrorPrompt>;

template <>
struct Fields<ops::OperationSummary> {
    using T = ops::OperationSummary;
    static constexpr std::string_view name = "OperationSummary";
    static constexpr auto list = std::tuple{
        field("completed", &T::completed, required), field("skipped", &T::skipped, required),
        field("failed", &T::failed, required),       field("cancelled", &T::cancelled, required),
        field("errors", &T::errors, required),
    };
};
extern template struct Codec<ops::OperationSummary>;

template <>
struct Fields<ops::OperationJob> {
    using T = ops::OperationJob;
    static constexpr std::string_view name = "OperationJob";
    // The keys are written in this order. `createdPaths`, `cancelRequested`, `warnings` and
    // `elevated` are not required, so a stored job text without them can still be read; marking
    // one `required` would make such texts fail.
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("kind", &T::kind, required),
        field("origin", &T::origin, required),
        field("status", &T::status, required),
        field("sources", &T::sources, required),
        field("destination", &T::destination, omit_empty),
        field("createdAt", &T::created_at, required),
        field("startedAt", &T::started_at, omit_empty),
        field("finishedAt", &T::finished_at, omit_empty),
        field("items", &T::items, required),
        field("totalItems", &T::total_items, required),
        field("completedItems", &T::completed_items, required),
        field("skippedItems", &T::skipped_items, required),
        field("failedItems", &T::failed_items, required),
        field("bytesTotal", &T::bytes_total, required),
        field("bytesDone", &T::bytes_done, required),
        field("currentPath", &T::current_path, omit_empty),
        field("bytesPerSec", &T::bytes_per_sec, required),
        field("etaMs", &T::eta_ms, omit_empty),
        field("pendingConflict", &T::pending_conflict, omit_empty),
        field("pendingError", &T::pending_error, omit_empty),
        field("summary", &T::summary, omit_empty),
        field("createdPaths", &T::created_paths),
        field("undoable", &T::undoable, required),
        field("canRetryFailed", &T::can_retry_failed, required),
        field("cancelRequested", &T::cancel_requested),
        field("warnings", &T::warnings),
        field("elevated", &T::elevated),
    };
};
extern template struct Codec<ops::OperationJob>;

template <>
struct Fields<ops::ChangedJobItem> {
    using T = ops::ChangedJobItem;
    static constexpr std::string_view name = "ChangedJobItem";
    static constexpr auto list = std::tuple{
        field("index", &T::index, required),
        field("item", &T::item, required),
    };
};
extern template struct Codec<ops::ChangedJobItem>;

template <>
struct Fields<ops::OperationJobChange> {
    using T = ops::OperationJobChange;
    static constexpr std::string_view name = "OperationJobChange";
    // `sources` and `items` are required in the job's own table, so they appear inside "job" as
    // empty arrays instead of being left out.
    static constexpr auto list = std::tuple{
        field("job", &T::job, required),
        field("changedItems", &T::changed_items, required),
    };
};
extern template struct Codec<ops::OperationJobChange>;

template <>
struct Fields<ops::OperationRequest> {
    using T = ops::OperationRequest;
    static constexpr std::string_view name = "OperationRequest";
    // The key "template" maps to `template_name`, since `template` is a C++ keyword. `sources` and
    // `entries` carry no flag: a request may leave them out, and they are then empty lists.
    static constexpr auto list = std::tuple{
        field("kind", &T::kind, required),
        field("sources", &T::sources),
        field("destination", &T::destination, omit_empty),
        field("preserveTimestamps", &T::preserve_timestamps, omit_empty),
        field("verifyCopy", &T::verify_copy, omit_empty),
        field("name", &T::name, omit_empty),
        field("template", &T::template_name, omit_empty),
        field("archive", &T::archive, omit_empty),
        field("entries", &T::entries),
        field("format", &T::format, omit_empty),
        field("level", &T::level, omit_empty),
        field("password", &T::password, omit_empty),
        field("allowSymlinks", &T::allow_symlinks, omit_empty),
    };
};
extern template struct Codec<ops::OperationRequest>;

template <>
struct Fields<ops::ConflictResolution> {
    using T = ops::ConflictResolution;
    static constexpr std::string_view name = "ConflictResolution";
    // `action` must be given, so the struct's default of `skip` never stands in for a missing
    // answer in the JSON.
    static constexpr auto list = std::tuple{
        field("conflictId", &T::conflict_id, required),
        field("action", &T::action, required),
        field("applyToAll", &T::apply_to_all),
    };
};
extern template struct Codec<ops::ConflictResolution>;

template <>
struct Fields<ops::ErrorResolution> {
    using T = ops::ErrorResolution;
    static constexpr std::string_view name = "ErrorResolution";
    static constexpr auto list = std::tuple{
        field("errorId", &T::error_id, required),
        field("action", &T::action, required),
    };
};
extern template struct Codec<ops::ErrorResolution>;

template <>
struct Fields<ops::HistoryEntrySummary> {
    using T = ops::HistoryEntrySummary;
    static constexpr std::string_view name = "HistoryEntrySummary";
    static constexpr auto list = std::tuple{
        field("kind", &T::kind, required),
        field("itemCount", &T::item_count, required),
        field("destinationName", &T::destination_name, omit_empty),
    };
};
extern template struct Codec<ops::HistoryEntrySummary>;

template <>
struct Fields<ops::OperationHistory> {
    using T = ops::OperationHistory;
    static constexpr std::string_view name = "OperationHistory";
    // With nothing to undo and a copy of 3 items without a destination name to redo, the text is
    // {"redo":{"kind":"copy","itemCount":3}}; with both stacks empty it is {}.
    static constexpr auto list = std::tuple{
        field("undo", &T::undo, omit_empty),
        field("redo", &T::redo, omit_empty),
    };
};
extern template struct Codec<ops::OperationHistory>;

}  // namespace tervane::core::json
