#pragma once
// A quick description of a PDF from its first bytes: the page count from the page tree and the
// entries of the trailer's document information, decrypted and decoded as the document says.
// Bytes the PDF library cannot open as a document are read as plain text instead.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/metadata/extracted_metadata.hpp"

namespace tervane::metadata {

inline constexpr std::size_t kPdfReadBytes = 4194304;

// The decoded string after the first "/" + key in the text; none when absent or empty. The
// plain-text reading of the information entries.
std::optional<std::string> pdf_info_string(std::string_view text, std::string_view key);

ExtractedMetadata read_pdf_metadata(std::string_view bytes);

}  // namespace tervane::metadata
