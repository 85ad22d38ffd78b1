#include "tervane/search/tag_entry.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in tag_entry.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<search::TagEntry>;
}  // namespace tervane::core::json
