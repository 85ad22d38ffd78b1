#pragma once
// What the preview commands build documents with, as the preview subsystem installs it: the
// dispatcher's handlers and metadata extraction, the opener of archive entries, and the folders
// of the shared thumbnail cache that the cache figures and the clear cover.

#include <filesystem>
#include <vector>

#include "tervane/archive/archive_service.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/preview/preview_request.hpp"

namespace tervane::desktop {

struct PreviewSourcesService {
    preview::PreviewSources sources;
    std::vector<std::filesystem::path> thumbnail_folders;
};

// The built-in handlers, and the thumbnail folders under the environment's XDG cache home.
PreviewSourcesService preview_sources_service(const core::Environment& environment);

// Archive entries previewed as files of the archive service's session folder, with the
// passwords the service remembers.
preview::OpenArchiveEntry archive_entry_opener(archive::ArchiveService& service);

}  // namespace tervane::desktop
