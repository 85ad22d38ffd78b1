#pragma once
// Office packages (OOXML and ODF): the type, title, author, counts and a few details from the raw
// XML of a few entries, found with plain text searches; no XML parser.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/metadata/extracted_metadata.hpp"
#include "tervane/metadata/zip_package.hpp"

namespace tervane::metadata {

// The first element `name`'s text, trimmed, the five predefined entities decoded in one pass;
// none when missing or empty.
std::optional<std::string> xml_element_text(std::string_view xml, std::string_view name);

// Non-overlapping occurrences, left to right.
std::uint32_t count_occurrences(std::string_view text, std::string_view needle);

// `extension` is the lower-cased one, the fallback when the package names no type.
ExtractedMetadata read_office_properties(const ZipPackage& package, std::optional<std::string_view> extension);

}  // namespace tervane::metadata
