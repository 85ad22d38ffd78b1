#include "tervane/ops/operation_records.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in operation_records.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<ops::JobErrorRecord>;
template struct Codec<ops::JobItem>;
template struct Codec<ops::ConflictInfo>;
template struct Codec<ops::ErrorPrompt>;
template struct Codec<ops::OperationSummary>;
template struct Codec<ops::OperationJob>;
template struct Codec<ops::ChangedJobItem>;
template struct Codec<ops::OperationJobChange>;
template struct Codec<ops::OperationRequest>;
template struct Codec<ops::ConflictResolution>;
template struct Codec<ops::ErrorResolution>;
template struct Codec<ops::HistoryEntrySummary>;
template struct Codec<ops::OperationHistory>;
}  // namespace tervane::core::json
