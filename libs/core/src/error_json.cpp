#include "tervane/core/error_json.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in error_json.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<TervaneError>;
}  // namespace tervane::core::json
