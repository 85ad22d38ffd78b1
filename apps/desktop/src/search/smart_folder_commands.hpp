#pragma once
// The commands that manage smart folders and their exchange file. The store's rules live in the
// search library; these choose the file and reach the index through the search service.

#include <optional>
#include <string>
#include <vector>

#include "search/search_service.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/error.hpp"
#include "tervane/search/saved_searches_file.hpp"
#include "tervane/search/smart_folder_store.hpp"

namespace tervane::desktop {

std::vector<search::SmartFolder> list_smart_folders(SearchService& service);
core::Result<search::SmartFolder> save_smart_folder(SearchService& service, const search::SavedSearchInput& input);
core::Result<bool> delete_smart_folder(SearchService& service, const std::string& id);
core::Result<search::SmartFolder> duplicate_smart_folder(SearchService& service, const std::string& id);
core::Result<std::vector<search::SmartFolder>> reorder_smart_folders(SearchService& service,
                                                                     const std::vector<std::string>& ordered_ids);

// The file is the given path, or saved-searches.json in the configuration folder. It is replaced
// whole through a temporary beside it, so a failed write leaves the old file as it was.
core::Result<search::SmartFolderExportSummary> write_smart_folder_export(SearchService& service,
                                                                         const std::optional<std::string>& path,
                                                                         core::FileWriter& writer);
core::Result<search::SmartFolderExportSummary> export_smart_folders(SearchService& service,
                                                                    const std::optional<std::string>& path);
core::Result<search::SmartFolderImportSummary> import_smart_folders(SearchService& service,
                                                                    const std::optional<std::string>& path);

}  // namespace tervane::desktop
