#pragma once
// What every format reader shares: the blank rule, the dimensions text, the one way a labelled
// detail is added, and the merge of a reader's result into the record.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/metadata/extracted_metadata.hpp"

namespace tervane::metadata {

// Nothing but Unicode White_Space (the empty text included).
bool is_blank(std::string_view value);

// "640 × 480".
std::string dimensions_text(std::uint32_t width, std::uint32_t height);

// Sets width, height and dimensions together.
void set_pixel_size(ExtractedMetadata& result, std::uint32_t width, std::uint32_t height);

// Appends {label, value} unless the value is blank or the label (compared exactly) is present.
void push_metadata_detail(std::vector<MetadataField>& details, std::string label, std::string value);

// Every field of `out` still empty takes the reader's value; then the reader's details follow
// through push_metadata_detail, so a set field or a present label is never replaced.
void merge_reader_result(ExtractedMetadata& out, const ExtractedMetadata& reader);

}  // namespace tervane::metadata
