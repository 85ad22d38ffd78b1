/*
 * Converts metadata records to compact JSON and back. Reading tries read_stored_metadata first and
 * falls back to the general parser, which is told to refuse duplicate keys.
 */
#include "tervane/metadata/extracted_metadata.hpp"

#include "tervane/core/json_record_codec.hpp"
#include "tervane/metadata/extracted_metadata.hpp"

namespace tervane::core::json {
// Explicit instantiation emits both codecs here, so other translation units can link to them.
template struct Codec<metadata::MetadataField>;
template struct Codec<metadata::ExtractedMetadata>;
}  // namespace tervane::core::json

namespace tervane::metadata {

std::string serialize_extracted_metadata(const ExtractedMetadata& metadata) { return core::json::to_compact(metadata); }

core::json::ReadResult<ExtractedMetadata> deserialize_extracted_metadata(std::string_view text) {
    if (auto record = read_stored_metadata(text)) return std::move(*record);
    core::json::ParseOptions options;
    options.refuse_duplicate_keys = true;
    return core::json::read_text<ExtractedMetadata>(text, options);
}

}  // namespace tervane::metadata
