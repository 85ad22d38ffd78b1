#pragma once
// The JSON forms of the operation records. `serialize_operation_job` is the one writer of a job:
// the update event's whole jobs, the journal's payload and the command results all carry its
// text. A reading yields the whole record or fails with one message; nothing of a failed record
// is kept.

#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/ops/operation_records.hpp"

namespace tervane::ops {

std::string serialize_operation_job(const OperationJob& job);
// A progress update: {"job":…,"changedItems":[{"index":N,"item":…},…]}.
std::string serialize_operation_change(const OperationJobChange& change);
// A JSON array of the jobs, each written as serialize_operation_job writes it.
std::string serialize_operation_jobs(const std::vector<OperationJob>& jobs);
// The history object: `undo` and `redo`, each left out when its stack is empty.
std::string serialize_operation_history(const OperationHistory& history);

// A stored job text: besides the record rules, a key given twice in one object ("duplicate
// field `x`") and anything but white space after the object are refused.
core::json::ReadResult<OperationJob> parse_operation_job(std::string_view text);

// Command arguments, already parsed by the command layer.
core::json::ReadResult<OperationRequest> read_operation_request(const core::json::Value& value);
core::json::ReadResult<ConflictResolution> read_conflict_resolution(const core::json::Value& value);
core::json::ReadResult<ErrorResolution> read_error_resolution(const core::json::Value& value);

}  // namespace tervane::ops
