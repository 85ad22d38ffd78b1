#include "records/operation_prompts.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in operation_prompts.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::ConflictResolution>;
template struct Codec<desktop::ErrorResolution>;
}  // namespace tervane::core::json
