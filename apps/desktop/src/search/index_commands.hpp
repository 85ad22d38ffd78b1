#pragma once
// The commands that inspect and steer the index: its status, its locations, pausing, rebuilding
// and emptying it. Every success answers the whole status; long work goes to the index worker.

#include <string>

#include "search/index_records.hpp"
#include "search/search_service.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kFolderPathRequired = "A folder path is required.";
inline constexpr std::string_view kFolderDoesNotExist = "The folder does not exist.";
inline constexpr std::string_view kFolderAlreadyIndexed = "That folder is already indexed.";
inline constexpr std::string_view kLocationNotFound = "The indexed location was not found.";

IndexStatus get_index_status(SearchService& service);
core::Result<IndexStatus> add_index_location(SearchService& service, const std::string& path);
core::Result<IndexStatus> remove_index_location(SearchService& service, const std::string& path);
core::Result<IndexStatus> set_index_location_enabled(SearchService& service, const std::string& path, bool enabled);
IndexStatus set_index_paused(SearchService& service, bool paused);
IndexStatus rebuild_index(SearchService& service);
core::Result<IndexStatus> clear_index(SearchService& service);

// Writes the table's paths into search.indexedLocations unless they already agree.
void mirror_locations_to_settings(SearchService& service);

}  // namespace tervane::desktop
