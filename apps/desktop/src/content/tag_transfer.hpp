#pragma once
// Saving every tag, assignment and comment into one document, and reading such a document back.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "content/content_store.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kTagExportFileName = "tags-export.json";
inline constexpr std::string_view kTagExportNotJson = "The tag export file is not valid JSON.";
inline constexpr std::string_view kTagExportVersionUnknown =
    "The tag export file has a version this program cannot read.";
inline constexpr std::string_view kTagExportTooManyTags = "The tag export file holds more tags than can be imported.";
inline constexpr std::string_view kTagExportRepeatedId = "The tag export file names one tag id twice.";
inline constexpr std::string_view kTagExportRelativePath = "The tag export file names an item by a relative path.";

// A document with more tags than this is refused before anything is written: no one keeps a
// vocabulary of tags that large, and every tag list of the program shows them all.
inline constexpr std::size_t kMaxImportedTags = 20'000;

struct TagTransferSummary {
    std::string path;
    std::uint64_t tags = 0;
    std::uint64_t assignments = 0;
    // Comments written or stored, and the document's assignments not stored because no tag
    // carries their tag id (none on export), so the user sees what an import left out.
    std::uint64_t comments = 0;
    std::uint64_t skipped = 0;

    bool operator==(const TagTransferSummary&) const = default;
};

// The path given, trimmed, or tags-export.json in the configuration folder.
core::Result<std::filesystem::path> tag_transfer_path(const core::AppDirectories& dirs,
                                                      const std::optional<std::string>& path);

// Written beside the target and renamed over it (its permission bits kept), so a failed export
// leaves the old document whole and no temporary file behind. Missing folders are made.
core::Result<TagTransferSummary> export_tags_to(ContentStore& store, const std::filesystem::path& file,
                                                core::FileWriter& writer);
core::Result<TagTransferSummary> export_tags(ContentStore& store, const core::AppDirectories& dirs,
                                             const std::optional<std::string>& path);

// The document is read and checked before the lock is taken (its version, the count of its tags,
// each tag by create_tag's rules, no id twice, assignments of absolute paths only); one
// transaction stores it. A document tag found under another id (by name) stands for the found
// tag in the document's assignments. An assignment of an existing file takes the file's identity
// here.
core::Result<TagTransferSummary> import_tags(ContentStore& store, const core::AppDirectories& dirs,
                                             const std::optional<std::string>& path);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::TagTransferSummary> {
    using T = desktop::TagTransferSummary;
    static constexpr std::string_view name = "TagTransferSummary";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("tags", &T::tags, required),
        field("assignments", &T::assignments, required),
        field("comments", &T::comments, required),
        field("skipped", &T::skipped, required),
    };
};
extern template struct Codec<desktop::TagTransferSummary>;

}  // namespace tervane::core::json
