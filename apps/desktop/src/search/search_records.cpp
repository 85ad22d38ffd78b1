/*
 * Instantiates the JSON codecs of the five search and gallery records once, matching the header's
 * extern template declarations.
 */
#include "search/search_records.hpp"

#include "tervane/core/json_record_codec.hpp"

namespace tervane::core::json {
template struct Codec<desktop::SearchRequest>;
template struct Codec<desktop::SearchResponse>;
template struct Codec<desktop::SearchProgress>;
template struct Codec<desktop::GalleryRequest>;
template struct Codec<desktop::GalleryResult>;
}  // namespace tervane::core::json
