/*
 * Supplies what previews are built from: the built-in handlers with the shared thumbnail folders,
 * and a callback that turns an archive entry into a file on disk. The callback looks the entry up
 * in the archive's index, turns down oversized ones and extracts the rest, watching the preview's
 * cancel flag.
 */
#include "preview/preview_sources.hpp"

#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/entry_files.hpp"
#include "tervane/core/app_directories.hpp"

namespace tervane::desktop {

PreviewSourcesService preview_sources_service(const core::Environment& environment) {
    PreviewSourcesService service;
    service.sources = preview::builtin_preview_sources();
    // Without a cache home the folder list stays empty, and the cache figures and the clear then
    // have no shared folders to cover.
    if (const auto cache_home = core::xdg_base_directory(core::XdgBaseDirectory::cache, environment))
        service.thumbnail_folders = preview::shared_thumbnail_folders(*cache_home);
    return service;
}

// The callback keeps a reference to the service, which must outlive it. It yields a file path, an
// empty optional for an entry over the limit, or an error.
preview::OpenArchiveEntry archive_entry_opener(archive::ArchiveService& service) {
    return [&service](const preview::ArchiveEntryPath& entry, std::uint64_t limit,
                      const std::atomic<bool>& cancelled) -> core::Result<std::optional<std::string>> {
        TRY(auto location, archive::parse_archive_location(entry.location));
        TRY(auto opened, archive::open_archive_index(service, location, std::nullopt));
        // The same normalized name serves the lookup and the extraction. With a limit of 1000, an
        // entry of 1000 bytes passes and one of 1001 does not; a name missing from the index skips
        // this test and is left to open_entry_as_file.
        const std::string inner = archive::normalized_inner_path(entry.inner_path);
        // The size the index declares; extraction never writes more than it.
        if (const auto* row = archive::find_archive_entry(*opened.index, inner);
            row && !row->is_dir && row->size > limit)
            return std::nullopt;
        // Lets the extraction stop part-way: once the flag is set, the next call of check returns
        // Cancelled.
        const archive::ExtractCheck check = [&cancelled]() -> core::Result<void> {
            if (cancelled.load())
                return core::fail(core::ErrorCode::Cancelled, std::string(preview::kCancelledMessage));
            return {};
        };
        TRY(auto file, archive::open_entry_as_file(service, location, inner, std::nullopt, check));
        return file.native();
    };
}

}  // namespace tervane::desktop
