#pragma once
// The metadata record of one file, shared by the preview, the metadata cache, search and the
// details pane, with its JSON form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::metadata {

struct MetadataField {
    std::string label;
    std::string value;

    bool operator==(const MetadataField&) const = default;
};

struct ExtractedMetadata {
    std::optional<std::string> mime;
    std::optional<std::string> kind_label;
    std::optional<std::string> dimensions;
    std::optional<std::uint64_t> duration_ms;
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    std::optional<std::uint32_t> bitrate_kbps;
    std::optional<std::uint32_t> sample_rate_hz;
    std::optional<std::uint32_t> page_count;
    std::optional<std::uint32_t> sheet_count;
    std::optional<std::uint32_t> slide_count;
    std::optional<std::string> codec;
    std::optional<std::string> encoding;
    std::optional<std::string> date_taken;
    std::optional<std::string> camera;
    std::optional<std::uint32_t> orientation;
    std::optional<std::string> gps;
    std::vector<MetadataField> details;

    bool operator==(const ExtractedMetadata&) const = default;
};

// The compact JSON object; empty fields and an empty details list are left out.
std::string serialize_extracted_metadata(const ExtractedMetadata& metadata);

// The strict reader of what serialize_extracted_metadata writes: every member optional, unknown
// members skipped; a repeated member, a wrong type, an out-of-range number, malformed JSON or
// anything but white space after the object is an error.
core::json::ReadResult<ExtractedMetadata> deserialize_extracted_metadata(std::string_view text);

// The quick reader that deserialize_extracted_metadata tries first: only the exact shape the
// writer gives (an object of known members, strings, unsigned integers, details as {label, value}
// objects). The metadata cache reads a record per hit, and the document tree of the general
// reader costs several times the parse. Anything else it declines (none) and the general reader
// decides, so it never accepts what that reader refuses nor reads a value differently.
std::optional<ExtractedMetadata> read_stored_metadata(std::string_view text);

}  // namespace tervane::metadata

namespace tervane::core::json {

template <>
struct Fields<metadata::MetadataField> {
    static constexpr std::string_view name = "MetadataField";
    static constexpr auto list = std::tuple{
        field("label", &metadata::MetadataField::label, required),
        field("value", &metadata::MetadataField::value, required),
    };
};

template <>
struct Fields<metadata::ExtractedMetadata> {
    using M = metadata::ExtractedMetadata;
    static constexpr std::string_view name = "ExtractedMetadata";
    static constexpr auto list = std::tuple{
        field("mime", &M::mime, omit_empty),
        field("kindLabel", &M::kind_label, omit_empty),
        field("dimensions", &M::dimensions, omit_empty),
        field("durationMs", &M::duration_ms, omit_empty),
        field("title", &M::title, omit_empty),
        field("author", &M::author, omit_empty),
        field("artist", &M::artist, omit_empty),
        field("album", &M::album, omit_empty),
        field("width", &M::width, omit_empty),
        field("height", &M::height, omit_empty),
        field("bitrateKbps", &M::bitrate_kbps, omit_empty),
        field("sampleRateHz", &M::sample_rate_hz, omit_empty),
        field("pageCount", &M::page_count, omit_empty),
        field("sheetCount", &M::sheet_count, omit_empty),
        field("slideCount", &M::slide_count, omit_empty),
        field("codec", &M::codec, omit_empty),
        field("encoding", &M::encoding, omit_empty),
        field("dateTaken", &M::date_taken, omit_empty),
        field("camera", &M::camera, omit_empty),
        field("orientation", &M::orientation, omit_empty),
        field("gps", &M::gps, omit_empty),
        field("details", &M::details, omit_empty),
    };
};

extern template struct Codec<metadata::MetadataField>;
extern template struct Codec<metadata::ExtractedMetadata>;

}  // namespace tervane::core::json
