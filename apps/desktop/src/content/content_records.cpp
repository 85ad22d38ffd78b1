#include "content/portable_streams.hpp"
#include "content/tagged_items.hpp"
#include "tervane/core/json_record_codec.hpp"

// The codecs of the content store's records, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::PortableTag>;
template struct Codec<desktop::PortableTagsDocument>;
template struct Codec<desktop::TaggedItem>;
}  // namespace tervane::core::json
