#include "browsing/browser_items.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in browser_items.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::FavoriteItem>;
template struct Codec<desktop::RecentItem>;
}  // namespace tervane::core::json
