#include "tervane/core/standard_location_json.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codec of the record declared in standard_location_json.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<core::StandardLocation>;
}  // namespace tervane::core::json
