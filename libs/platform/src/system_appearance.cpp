#include "tervane/platform/system_appearance.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in system_appearance.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<platform::SystemAppearance>;
}  // namespace tervane::core::json
