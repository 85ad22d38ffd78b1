#include "tervane/ops/trash_item.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in trash_item.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<ops::TrashItem>;
}  // namespace tervane::core::json
