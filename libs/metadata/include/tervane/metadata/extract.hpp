#pragma once
// One file turned into its metadata record: type from the extension and the first bytes, the
// one format reader the type picks, then the general details. Never fails: what cannot be read
// stays empty.

#include <cstdint>
#include <string>

#include "tervane/metadata/extracted_metadata.hpp"
#include "tervane/metadata/metadata_files.hpp"

namespace tervane::metadata {

ExtractedMetadata extract_file_metadata(const MetadataFiles& files, const std::string& path);

// "0:59", "59:59", "1:00:00".
std::string format_duration_ms(std::uint64_t ms);

}  // namespace tervane::metadata
