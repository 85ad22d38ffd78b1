#include "preview/preview_sources.hpp"

#include "tervane/core/app_directories.hpp"

namespace tervane::desktop {
namespace {

core::Result<std::string> archive_entries_not_opened(const preview::ArchiveEntryPath&) {
    return core::unexpected(
        core::new_tervane_error(core::ErrorCode::ProviderUnsupported, "Archive entries cannot be previewed yet."));
}

}  // namespace

PreviewSourcesService preview_sources_service(const core::Environment& environment) {
    PreviewSourcesService service;
    service.sources = preview::builtin_preview_sources();
    service.open_archive_entry = archive_entries_not_opened;
    if (const auto cache_home = core::xdg_base_directory(core::XdgBaseDirectory::cache, environment))
        service.thumbnail_folders = preview::shared_thumbnail_folders(*cache_home);
    return service;
}

}  // namespace tervane::desktop
