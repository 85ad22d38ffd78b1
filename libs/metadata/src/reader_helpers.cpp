/*
 * Small helpers that fill an ExtractedMetadata and merge one into another. For details and merges
 * the earlier value wins, so the order of calls decides between conflicting ones.
 */
#include "tervane/metadata/reader_helpers.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "tervane/core/unicode_text.hpp"

namespace tervane::metadata {

// An empty value counts as blank too, as all_of holds over no characters.
bool is_blank(std::string_view value) {
    const auto points = core::code_points(value);
    // An ill-formed byte reads as U+FFFD, which is not white space: such a value is never blank.
    return std::all_of(points.begin(), points.end(), core::is_unicode_white_space);
}

std::string dimensions_text(std::uint32_t width, std::uint32_t height) {
    return fmt::format("{} \u00d7 {}", width, height);
}

// Sets all three together so that the text cannot differ from the numbers: 640 and 480 give "640 ×
// 480".
void set_pixel_size(ExtractedMetadata& result, std::uint32_t width, std::uint32_t height) {
    result.width = width;
    result.height = height;
    result.dimensions = dimensions_text(width, height);
}

void push_metadata_detail(std::vector<MetadataField>& details, std::string label, std::string value) {
    if (is_blank(value)) return;
    if (std::any_of(details.begin(), details.end(), [&](const MetadataField& f) { return f.label == label; })) return;
    details.push_back({std::move(label), std::move(value)});
}

// Walks the field list at compile time, so a new optional member listed there is merged without a
// change here; details is no optional and is joined entry by entry at the end.
void merge_reader_result(ExtractedMetadata& out, const ExtractedMetadata& reader) {
    std::apply(
        [&](const auto&... fields) {
            (
                [&](const auto& f) {
                    using Member = typename std::decay_t<decltype(f)>::member_type;
                    if constexpr (core::json::is_optional<Member>::value) {
                        if (!(out.*(f.member)) && reader.*(f.member)) out.*(f.member) = reader.*(f.member);
                    }
                }(fields),
                ...);
        },
        core::json::Fields<ExtractedMetadata>::list);
    for (const auto& detail : reader.details) push_metadata_detail(out.details, detail.label, detail.value);
}

}  // namespace tervane::metadata
