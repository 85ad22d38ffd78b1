#include "tervane/search/smart_folder.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in smart_folder.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<search::SmartFolder>;
}  // namespace tervane::core::json
