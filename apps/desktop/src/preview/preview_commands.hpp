/*
 * Declares handlers whose leading reference parameters are supplied by the dispatcher and whose
 * remaining ones come from the caller. The referenced services must outlive a returned task, since
 * its worker goes on using them while the coroutine is suspended.
 */
#pragma once
// The preview commands: one document per request (cancellable by its id), the caches' figures
// and their clearing. Everything that reads the disk runs on the blocking pool.

#include <string>

#include "caches/caches.hpp"
#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "preview/preview_sources.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/error.hpp"
#include "tervane/preview/preview_request.hpp"

namespace tervane::desktop {

// Fails with InvalidInput when the id or the path is blank, before anything is registered or read.
// Both strings are taken by value because the task outlasts the call.
CommandTask<core::Result<preview::PreviewDocument>> get_preview(CommandContext& context, preview::PreviewCache& cache,
                                                                const PreviewSourcesService& sources,
                                                                archive::ArchiveService& archives,
                                                                const SettingsStore& settings, std::string request_id,
                                                                std::string path);
// Returns what the cancellations answer for this id. It does not wait for the preview to end.
bool cancel_preview(CommandContext& context, const std::string& request_id);
// Takes the settings for the size limit, which is read at the time of the call.
CommandTask<core::Result<preview::PreviewCacheInfo>> get_preview_cache_info(CommandContext& context,
                                                                            preview::PreviewCache& cache,
                                                                            const PreviewSourcesService& sources,
                                                                            const SettingsStore& settings);
// Takes the thumbnail and icon caches as well, because clearing the files would leave their images
// in memory.
CommandTask<core::Result<preview::PreviewCacheCleared>> clear_preview_cache(CommandContext& context,
                                                                            preview::PreviewCache& cache,
                                                                            const PreviewSourcesService& sources,
                                                                            ThumbnailCache& thumbnails,
                                                                            IconCache& icons);

}  // namespace tervane::desktop
