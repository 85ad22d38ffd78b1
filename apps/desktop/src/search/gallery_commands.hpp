#pragma once
// The gallery: its sources (the Pictures folder by default, and the folders the user adds) and
// the images and videos under them, from the index where a source is indexed and by a walk
// where it is not.

#include <string>
#include <vector>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "search/search_records.hpp"
#include "search/search_service.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::uint64_t kGalleryDefaultLimit = 5000;
inline constexpr std::uint64_t kGalleryMaxLimit = 10000;
// What each source contributes at most.
inline constexpr std::uint64_t kGallerySourceRows = 5000;
inline constexpr std::int64_t kGalleryRecentMs = 30LL * 86'400'000;

std::vector<search::GallerySource> get_gallery_sources(SearchService& service, const core::Environment& environment);
core::Result<std::vector<search::GallerySource>> add_gallery_source(SearchService& service,
                                                                    const core::Environment& environment,
                                                                    const std::string& path);
core::Result<std::vector<search::GallerySource>> remove_gallery_source(SearchService& service,
                                                                       const core::Environment& environment,
                                                                       const std::string& path);

// The whole collection on the calling thread.
core::Result<GalleryResult> collect_gallery_items(SearchService& service, const core::Environment& environment,
                                                  const GalleryRequest& request);

CommandTask<core::Result<GalleryResult>> get_gallery_items(CommandContext& context, SearchService& service,
                                                           const core::Environment& environment,
                                                           GalleryRequest request);

}  // namespace tervane::desktop
