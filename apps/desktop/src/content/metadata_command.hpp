#pragma once
// extract_metadata: the cached metadata of up to 1000 paths, keyed by the path texts as given;
// folders have no member.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "tervane/core/error.hpp"
#include "tervane/metadata/extracted_metadata.hpp"
#include "tervane/metadata/metadata_files.hpp"

namespace tervane::desktop {

class ContentStore;

inline constexpr std::size_t kExtractMetadataMaxPaths = 1000;
inline constexpr std::string_view kExtractMetadataLabel = "Metadata extraction";

// The records by path text, written straight to the answer's text (no document tree between).
using MetadataByPath = std::map<std::string, metadata::ExtractedMetadata>;

// The blocking work: later paths past the limit are ignored without notice.
MetadataByPath extract_metadata_for_paths(ContentStore& store, const metadata::MetadataFiles& files,
                                          const std::vector<std::string>& paths, bool force_refresh);

CommandTask<core::Result<MetadataByPath>> extract_metadata(CommandContext& context, ContentStore& store,
                                                           std::vector<std::string> paths,
                                                           std::optional<bool> force_refresh);

}  // namespace tervane::desktop
