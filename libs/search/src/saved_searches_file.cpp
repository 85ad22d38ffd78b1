/*
 * Turns saved searches into a JSON document and back, and merges such a document into the index
 * store. Reading parses strictly and checks the version before anything reaches the store.
 * Importing takes the items in document order and hands each to the same upsert that an ordinary
 * save uses, so an item that upsert refuses is counted as skipped and the rest still go in.
 */
#include "tervane/search/saved_searches_file.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "tervane/core/json.hpp"
#include "tervane/core/json_located_read.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/search/smart_folder_store.hpp"

namespace tervane::search {
namespace {

core::TervaneError refused(std::string_view message, std::string detail) {
    auto error = core::new_tervane_error(core::ErrorCode::InvalidInput, std::string(message));
    error.detail = std::move(detail);
    return error;
}

// The folder's own id is left out of the comparison, so an item that updates a stored folder may
// keep its name. With "Music" stored under another id, an incoming "music" is taken.
bool name_taken(const std::vector<SmartFolder>& stored, std::string_view name, const std::string& id) {
    return std::ranges::any_of(stored, [&](const SmartFolder& folder) {
        return folder.id != id && core::equals_ascii_ignore_case(folder.name, name);
    });
}

}  // namespace

std::string saved_searches_text(const SmartFolderExport& document) { return core::json::to_pretty(document); }

core::Result<SmartFolderExport> read_saved_searches(std::string_view text) {
    core::json::ParseOptions options;
    options.refuse_duplicate_keys = true;
    auto document = core::json::read_text_located<SmartFolderExport>(text, options);
    if (!document) return core::fail(refused(kSavedSearchesNotJson, std::move(document).error()));
    // Checked after decoding, so a document of another version whose shape does not fit is refused
    // by the branch above.
    if (document->version != kSavedSearchesVersion)
        return core::fail(refused(kSavedSearchesVersionUnsupported, "version " + std::to_string(document->version)));
    return std::move(document).value();
}

SmartFolderImportSummary import_smart_folders(IndexStore& store, const SmartFolderExport& document,
                                              const core::Clock& clock) {
    SmartFolderImportSummary summary;
    for (const auto& item : document.smart_folders) {
        const std::string name(core::trim_blanks(item.name));
        // Folders saved earlier in this import count as stored.
        if (name.empty() || name_taken(list_smart_folder_rows(store), name, item.id)) {
            ++summary.skipped;
            continue;
        }
        // An id the store does not hold is dropped, since an upsert with an id updates and would
        // fail as not found. The folder is then inserted under a new id, and importing the same
        // document again skips it by name.
        std::optional<std::string> id;
        if (get_smart_folder(store, item.id)) id = item.id;
        SavedSearchInput input = saved_search_input_of(item, std::move(id));
        input.name = name;
        if (upsert_smart_folder(store, input, clock))
            ++summary.imported;
        else
            ++summary.skipped;
    }
    summary.smart_folders = list_smart_folder_rows(store);
    return summary;
}

}  // namespace tervane::search

namespace tervane::core::json {
template struct Codec<search::SmartFolderExport>;
template struct Codec<search::SmartFolderExportSummary>;
template struct Codec<search::SmartFolderImportSummary>;
}  // namespace tervane::core::json
