/*
 * Runs the smart folder commands against the index that the search service holds. Listing, saving,
 * deleting, duplicating and reordering pass straight to the search library, with the service's
 * clock where a time is needed. Export and import pick their file by the same rule, so an export
 * without a path is what an import without a path reads back. Failures come back as results for
 * the caller to report.
 */
#include "search/smart_folder_commands.hpp"

#include <filesystem>

#include "settings/settings_file.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// A given path is used as it stands, even an empty one; only an absent one selects the
// configuration folder.
fs::path saved_searches_file(const SearchService& service, const std::optional<std::string>& path) {
    if (path) return fs::path(*path);
    return service.dirs().config / search::kSavedSearchesFileName;
}

}  // namespace

std::vector<search::SmartFolder> list_smart_folders(SearchService& service) {
    return search::list_smart_folder_rows(*service.index());
}

core::Result<search::SmartFolder> save_smart_folder(SearchService& service, const search::SavedSearchInput& input) {
    return search::upsert_smart_folder(*service.index(), input, service.clock());
}

core::Result<bool> delete_smart_folder(SearchService& service, const std::string& id) {
    return search::delete_smart_folder(*service.index(), id);
}

core::Result<search::SmartFolder> duplicate_smart_folder(SearchService& service, const std::string& id) {
    return search::duplicate_smart_folder(*service.index(), id, service.clock());
}

core::Result<std::vector<search::SmartFolder>> reorder_smart_folders(SearchService& service,
                                                                     const std::vector<std::string>& ordered_ids) {
    return search::reorder_smart_folders(*service.index(), ordered_ids);
}

core::Result<search::SmartFolderExportSummary> write_smart_folder_export(SearchService& service,
                                                                         const std::optional<std::string>& path,
                                                                         core::FileWriter& writer) {
    // A bare name such as "list.json" has an empty parent, so no folder is made for it.
    const fs::path file = saved_searches_file(service, path);
    // A folder that cannot be made is reported by the write that needs it.
    if (const fs::path parent = file.parent_path(); !parent.empty()) (void)writer.create_directories(parent);
    search::SmartFolderExport document;
    document.exported_at_ms = service.clock().now_epoch_ms();
    document.smart_folders = search::list_smart_folder_rows(*service.index());
    // A failed write returns here, so a summary is only handed out for a file that was written.
    TRY_VOID(core::write_file_atomically(file, search::saved_searches_text(document), core::Flush::to_disk, writer));
    // File names on Linux need not be valid UTF-8, so the reported path is text for display and
    // may differ from the real name.
    return search::SmartFolderExportSummary{core::utf8_lossy(file.string()),
                                            search::list_smart_folder_rows(*service.index()).size()};
}

core::Result<search::SmartFolderExportSummary> export_smart_folders(SearchService& service,
                                                                    const std::optional<std::string>& path) {
    return write_smart_folder_export(service, path, core::local_file_writer());
}

// The file is read and parsed in full before the index is touched, so an unreadable or malformed
// file changes no smart folder.
core::Result<search::SmartFolderImportSummary> import_smart_folders(SearchService& service,
                                                                    const std::optional<std::string>& path) {
    const fs::path file = saved_searches_file(service, path);
    TRY(const std::string text, read_text_file(file));
    TRY(const search::SmartFolderExport document, search::read_saved_searches(text));
    return search::import_smart_folders(*service.index(), document, service.clock());
}

}  // namespace tervane::desktop
