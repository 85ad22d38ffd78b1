#pragma once
// The commands that browse archives like folders: one folder's listing as directory entries,
// the parent of a location inside an archive (the target of "up"), one entry extracted to this
// run's session folder and opened with its default application, and where that folder is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "browsing/directory_entry.hpp"
#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/archive_service.hpp"
#include "tervane/archive/compress_selection.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/json_shape.hpp"
#include "tervane/core/location.hpp"
#include "tervane/platform/external_opener.hpp"

namespace tervane::desktop {

// The listed folder's rows, each written as its DirectoryEntry only when the answer is written:
// a folder of many rows is never held as that many of those large records.
struct ArchiveListingEntries {
    core::LocationRef location;
    std::vector<archive::ArchiveIndexEntry> rows;
};

struct ArchiveListing {
    ArchiveListingEntries entries;
    std::string format;
    std::string format_label;
    std::uint64_t total_entries = 0;
    std::uint64_t total_uncompressed = 0;
    bool encrypted = false;
    bool encrypted_headers = false;
    std::vector<std::string> warnings;
    bool rar_adapter = false;
};

struct ArchiveParent {
    core::LocationRef location;
    std::optional<std::string> select;
};

CommandTask<core::Result<ArchiveListing>> list_archive_directory(CommandContext& context,
                                                                 archive::ArchiveService& service,
                                                                 core::LocationRef location,
                                                                 std::optional<std::string> password);
// None when the location is no archive location, is malformed, or has nothing above it.
std::optional<ArchiveParent> archive_parent_location(const core::LocationRef& location);
std::optional<ArchiveParent> archive_parent_location_command(CommandContext& context,
                                                             const core::LocationRef& location);
// The opened file's path. `archive_path` is an archive location text, `entry` a path inside its
// innermost archive.
CommandTask<core::Result<std::string>> open_archive_entry(CommandContext& context, archive::ArchiveService& service,
                                                          platform::ExternalOpener& opener, std::string archive_path,
                                                          std::string entry, std::optional<std::string> password);
std::string archive_temp_root(CommandContext& context, archive::ArchiveService& service);
// What compressing the paths would store: files, folders and bytes.
CommandTask<core::Result<archive::CompressScan>> scan_compress_paths(CommandContext& context,
                                                                     std::vector<std::string> paths);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::ArchiveListing> {
    using T = desktop::ArchiveListing;
    static constexpr std::string_view name = "ArchiveListing";
    static constexpr auto list = std::tuple{
        field("entries", &T::entries),
        field("format", &T::format),
        field("formatLabel", &T::format_label),
        field("totalEntries", &T::total_entries),
        field("totalUncompressed", &T::total_uncompressed),
        field("encrypted", &T::encrypted),
        field("encryptedHeaders", &T::encrypted_headers),
        field("warnings", &T::warnings),
        field("rarAdapter", &T::rar_adapter),
    };
};
// Written only: the rows cannot be had back from the entries.
extern template void Codec<desktop::ArchiveListing>::write(Writer& writer, const desktop::ArchiveListing& value);

template <>
struct Codec<desktop::ArchiveListingEntries> {
    static void describe(TypeVisitor& visitor) { visitor.list(&json::describe<desktop::DirectoryEntry>); }
    static void write(Writer& writer, const desktop::ArchiveListingEntries& value);
};

template <>
struct Fields<desktop::ArchiveParent> {
    using T = desktop::ArchiveParent;
    static constexpr std::string_view name = "ArchiveParent";
    static constexpr auto list = std::tuple{
        field("location", &T::location),
        field("select", &T::select, omit_empty),
    };
};
extern template struct Codec<desktop::ArchiveParent>;

template <>
struct Fields<archive::CompressScan> {
    using T = archive::CompressScan;
    static constexpr std::string_view name = "CompressScan";
    static constexpr auto list = std::tuple{
        field("files", &T::files),
        field("folders", &T::folders),
        field("bytes", &T::bytes),
    };
};
extern template struct Codec<archive::CompressScan>;

}  // namespace tervane::core::json
