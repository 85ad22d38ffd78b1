#pragma once
// extract_metadata: the cached metadata of up to 1000 paths, keyed by the path texts as given;
// folders have no member.

#include <optional>
#include <string>
#include <vector>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_fwd.hpp"
#include "tervane/metadata/metadata_files.hpp"

namespace tervane::desktop {

class ContentStore;

inline constexpr std::size_t kExtractMetadataMaxPaths = 1000;
inline constexpr std::string_view kExtractMetadataLabel = "Metadata extraction";

// The blocking work: later paths past the limit are ignored without notice.
core::json::Value extract_metadata_for_paths(ContentStore& store, const metadata::MetadataFiles& files,
                                             const std::vector<std::string>& paths, bool force_refresh);

CommandTask<core::Result<core::json::Value>> extract_metadata(CommandContext& context, ContentStore& store,
                                                              std::vector<std::string> paths,
                                                              std::optional<bool> force_refresh);

}  // namespace tervane::desktop
