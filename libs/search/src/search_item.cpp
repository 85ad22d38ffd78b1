#include "tervane/search/search_item.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in search_item.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<search::ScopeRoot>;
template struct Codec<search::SearchItem>;
}  // namespace tervane::core::json
