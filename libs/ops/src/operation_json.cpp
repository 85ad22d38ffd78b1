#include "tervane/ops/operation_json.hpp"

namespace tervane::ops {

namespace json = core::json;

std::string_view status_display_name(JobStatus status) {
    static constexpr std::array<std::string_view, 9> names = {
        "Queued",    "Running", "Paused", "WaitingConflict", "WaitingError", "Completed", "CompletedWithErrors",
        "Cancelled", "Failed",
    };
    return names[static_cast<std::size_t>(status)];
}

std::optional<OperationKind> operation_kind_from_name(std::string_view name) {
    return json::parse_enum<OperationKind>(name);
}

std::string serialize_operation_job(const OperationJob& job) { return json::to_compact(job); }

std::string serialize_operation_change(const OperationJobChange& change) { return json::to_compact(change); }

std::string serialize_operation_jobs(const std::vector<OperationJob>& jobs) { return json::to_compact(jobs); }

std::string serialize_operation_history(const OperationHistory& history) { return json::to_compact(history); }

json::ReadResult<OperationJob> parse_operation_job(std::string_view text) {
    json::ParseOptions options;
    options.refuse_duplicate_keys = true;
    auto tree = json::parse(text, options);
    if (!tree) {
        // The parser names a repeated key as a key; a stored record names it as a field.
        auto error = tree.error();
        constexpr std::string_view parser_phrase = "duplicate key `";
        if (error.message.starts_with(parser_phrase))
            error.message = "duplicate field `" + error.message.substr(parser_phrase.size());
        return core::unexpected(error.text());
    }
    return json::read<OperationJob>(*tree);
}

json::ReadResult<OperationRequest> read_operation_request(const json::Value& value) {
    return json::read<OperationRequest>(value);
}

json::ReadResult<ConflictResolution> read_conflict_resolution(const json::Value& value) {
    return json::read<ConflictResolution>(value);
}

json::ReadResult<ErrorResolution> read_error_resolution(const json::Value& value) {
    return json::read<ErrorResolution>(value);
}

}  // namespace tervane::ops
