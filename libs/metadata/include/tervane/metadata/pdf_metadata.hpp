#pragma once
// A quick description of a PDF from the plain text of its first bytes: the page count and the
// document information entries. No object structure, cross-reference or stream is parsed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/metadata/extracted_metadata.hpp"

namespace tervane::metadata {

inline constexpr std::size_t kPdfReadBytes = 4194304;

// The decoded string after the first "/" + key in the text; none when absent or empty.
std::optional<std::string> pdf_info_string(std::string_view text, std::string_view key);

ExtractedMetadata read_pdf_metadata(std::string_view bytes);

}  // namespace tervane::metadata
