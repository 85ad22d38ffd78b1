#pragma once
// The smart-folder exchange file: its document, the text written out, the strict reading of a
// file from elsewhere, and the merge of its smart folders into the store.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/search/index_store.hpp"
#include "tervane/search/smart_folder.hpp"

namespace tervane::search {

inline constexpr std::string_view kSavedSearchesFileName = "saved-searches.json";
inline constexpr std::uint32_t kSavedSearchesVersion = 1;
inline constexpr std::string_view kSavedSearchesNotJson = "The saved searches file is not valid JSON.";
inline constexpr std::string_view kSavedSearchesVersionUnsupported = "Unsupported saved searches file version.";

struct SmartFolderExport {
    std::uint32_t version = kSavedSearchesVersion;
    std::int64_t exported_at_ms = 0;
    std::vector<SmartFolder> smart_folders;

    bool operator==(const SmartFolderExport&) const = default;
};

struct SmartFolderExportSummary {
    std::string path;
    std::uint64_t count = 0;

    bool operator==(const SmartFolderExportSummary&) const = default;
};

struct SmartFolderImportSummary {
    std::uint64_t imported = 0;
    std::uint64_t skipped = 0;
    std::vector<SmartFolder> smart_folders;

    bool operator==(const SmartFolderImportSummary&) const = default;
};

// Two-space pretty text, without a line feed after the last brace.
std::string saved_searches_text(const SmartFolderExport& document);

// The whole text must be the one document: a repeated key, a value of the wrong kind, a missing
// key or trailing text refuse it as not valid JSON, a version other than 1 as unsupported.
core::Result<SmartFolderExport> read_saved_searches(std::string_view text);

// Saves each folder of the document on its own, in order: a blank name, a name that another
// stored folder already has (ASCII letters compared without case) or a failed save skips it; a
// stored id is updated in place, any other gets a new id at the end.
SmartFolderImportSummary import_smart_folders(IndexStore& store, const SmartFolderExport& document,
                                              const core::Clock& clock);

}  // namespace tervane::search

namespace tervane::core::json {

template <>
struct Fields<search::SmartFolderExport> {
    using T = search::SmartFolderExport;
    static constexpr std::string_view name = "SmartFolderExport";
    static constexpr auto list = std::tuple{
        field("version", &T::version, required),
        field("exportedAtMs", &T::exported_at_ms, required),
        field("smartFolders", &T::smart_folders, required),
    };
};
extern template struct Codec<search::SmartFolderExport>;

template <>
struct Fields<search::SmartFolderExportSummary> {
    using T = search::SmartFolderExportSummary;
    static constexpr std::string_view name = "SmartFolderExportSummary";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("count", &T::count, required),
    };
};
extern template struct Codec<search::SmartFolderExportSummary>;

template <>
struct Fields<search::SmartFolderImportSummary> {
    using T = search::SmartFolderImportSummary;
    static constexpr std::string_view name = "SmartFolderImportSummary";
    static constexpr auto list = std::tuple{
        field("imported", &T::imported, required),
        field("skipped", &T::skipped, required),
        field("smartFolders", &T::smart_folders, required),
    };
};
extern template struct Codec<search::SmartFolderImportSummary>;

}  // namespace tervane::core::json
