/*
 * Answers the archive commands: list a folder inside an archive, find the parent of a location,
 * extract and open one entry, and measure paths before compressing. Work that opens archives or
 * scans paths goes through the context's blocking call, while parent lookup works on the location
 * text alone. A listing keeps the raw index rows until it is written, when the codec at the end
 * turns each row into a directory entry. Handlers keep no state of their own; what they share is
 * the archive service passed in.
 */
#include "archive/archive_commands.hpp"

#include "archive/archive_directory_entry.hpp"
#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/archive_service.hpp"
#include "tervane/archive/entry_files.hpp"
#include "tervane/archive/seven_zip_program.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

// Runs inside the blocking call of list_archive_directory. A location of another provider is
// refused before its path is parsed, and a failure to parse or to open the index ends the listing
// with that error.
core::Result<ArchiveListing> list_archive_folder_entries(archive::ArchiveService& service,
                                                         const core::LocationRef& location,
                                                         const std::optional<std::string>& password) {
    if (location.provider != core::LocationProvider::archive)
        return core::fail(core::ErrorCode::ProviderUnsupported, "The location is not an archive location.");
    TRY(auto parsed, archive::parse_archive_location(location.path));
    TRY(auto opened, archive::open_archive_index(service, parsed, password));
    const archive::ArchiveIndex& index = *opened.index;
    ArchiveListing listing;
    // The rows cover just the requested folder, while the counts, sizes and flags below describe
    // the whole archive. An archive of 500 rows opened at a folder with 3 children gives 3 entries
    // and a total of 500.
    listing.entries = {location, archive::list_archive_folder(index.rows, parsed.inner_path)};
    listing.format = archive::archive_format_name(index.format);
    listing.format_label = archive::archive_format_label(index.format);
    listing.total_entries = index.rows.size();
    listing.total_uncompressed = index.total_uncompressed;
    // True in either case, so encrypted headers set this flag even when no entry is marked as
    // encrypted.
    listing.encrypted = index.has_encrypted_entries || index.encrypted_headers;
    listing.encrypted_headers = index.encrypted_headers;
    listing.warnings = index.warnings;
    // The format is tested first, so the 7-Zip lookup is made for RAR archives alone.
    listing.rar_adapter = index.format == archive::ArchiveFormat::rar && archive::find_7zip(service.environment());
    return listing;
}

// Shortcuts point at paths of the machine that made the archive: they are extracted first.
constexpr std::string_view kShortcutEndings[] = {".desktop", ".lnk", ".url"};

// Expects a path that is already normalised. The endings are compared in lower case, so
// "docs/Setup.LNK" is refused just as "docs/setup.lnk" is.
core::Result<void> check_openable_entry(const std::string& entry) {
    if (entry.empty()) return core::fail(core::ErrorCode::InvalidInput, "No archive entry was selected.");
    const std::string lowered = core::ascii_lower(entry);
    for (const auto ending : kShortcutEndings)
        if (lowered.ends_with(ending))
            return core::fail(core::ErrorCode::InvalidInput,
                              "Shortcuts inside archives must be extracted before they can be opened.");
    return {};
}

// The folder part of a path inside an archive: before its last "/", normalised.
std::string inner_parent(std::string_view path) {
    // For "a/b/c.txt" the last slash is at 3, which leaves "a/b". A path without a slash, such as
    // "c.txt", gives the empty path, meaning the archive's root.
    const auto slash = path.rfind('/');
    return archive::normalized_inner_path(slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash));
}

}  // namespace

CommandTask<core::Result<ArchiveListing>> list_archive_directory(CommandContext& context,
                                                                 archive::ArchiveService& service,
                                                                 core::LocationRef location,
                                                                 std::optional<std::string> password) {
    // The parameters are taken by value and live in the coroutine frame, which lasts until the
    // awaited work ends, so the lambda can capture them by reference. The service is itself a
    // reference and must outlive the task.
    co_return co_await context.blocking("Archive listing", [&service, &location, &password] {
        return list_archive_folder_entries(service, location, password);
    });
}

// Goes up one level by the first case that fits: a folder inside the innermost archive, then the
// archive that contains a nested one, then the local folder that holds the outermost file.
std::optional<ArchiveParent> archive_parent_location(const core::LocationRef& location) {
    if (location.provider != core::LocationProvider::archive) return std::nullopt;
    auto parsed = archive::parse_archive_location(location.path);
    if (!parsed) return std::nullopt;
    archive::ArchiveLocation parent = *parsed;
    // Still below an archive's root: "docs/2024" becomes "docs" in the same archive, with nothing
    // to select.
    if (!parsed->inner_path.empty()) {
        parent.inner_path = inner_parent(parsed->inner_path);
        return ArchiveParent{archive::archive_location_ref(parent), std::nullopt};
    }
    if (parsed->chain.size() > 1) {
        // Copied before pop_back, which destroys the element. With the chain "/home/u/outer.zip",
        // "sub/inner.zip" and an empty inner path, the parent is the folder "sub" of outer.zip,
        // and the entry to select is "sub/inner.zip".
        const std::string nested = parent.chain.back();
        parent.chain.pop_back();
        parent.inner_path = inner_parent(nested);
        // The id must be made from the parent's location text, since a listing also builds its
        // entry ids from its location's path.
        const std::string parent_text = archive::format_archive_location(parent);
        return ArchiveParent{archive::archive_location_ref(parent),
                             archive::archive_entry_id(parent_text, archive::normalized_inner_path(nested))};
    }
    // At the root of the outermost archive the one chain element left is the archive file itself.
    // Its full path is what gets selected in the local folder.
    const std::string& file = parsed->chain.front();
    const auto folder = core::parent_path_text(file);
    if (!folder) return std::nullopt;
    return ArchiveParent{core::LocationRef{core::LocationProvider::local, *folder,
                                           core::location_display_name(core::LocationProvider::local, *folder)},
                         file};
}

// Gives the lookup the context parameter that the other handlers take; the context is not used.
std::optional<ArchiveParent> archive_parent_location_command(CommandContext&, const core::LocationRef& location) {
    return archive_parent_location(location);
}

CommandTask<core::Result<std::string>> open_archive_entry(CommandContext& context, archive::ArchiveService& service,
                                                          platform::ExternalOpener& opener, std::string archive_path,
                                                          std::string entry, std::optional<std::string> password) {
    auto location = archive::parse_archive_location(archive_path);
    if (!location) co_return core::fail(std::move(location).error());
    // The path is normalised before the check, so the text that is checked is exactly the text
    // that is extracted. Both this check and the parsing above fail before any blocking work
    // starts.
    const std::string path = archive::normalized_inner_path(entry);
    if (auto openable = check_openable_entry(path); !openable) co_return core::fail(std::move(openable).error());
    co_return co_await context.blocking(
        "Archive extraction", [&service, &opener, &location, &path, &password]() -> core::Result<std::string> {
            // Extraction has to come first, because the opener needs a real file. The path is
            // returned only if opening succeeded too; otherwise the caller gets the opener's
            // error.
            TRY(auto file, archive::open_entry_as_file(service, *location, path, password));
            TRY_VOID(opener.open_with_default_app(file));
            return file.native();
        });
}

std::string archive_temp_root(CommandContext&, archive::ArchiveService& service) {
    return service.temp_root().native();
}

CommandTask<core::Result<archive::CompressScan>> scan_compress_paths(CommandContext& context,
                                                                     std::vector<std::string> paths) {
    // The iterator pair converts each string to a filesystem path within the blocking call. The
    // strings stay in the coroutine frame meanwhile.
    co_return co_await context.blocking("Compress scan", [&paths] {
        return archive::summarize_compress_selection(std::vector<std::filesystem::path>(paths.begin(), paths.end()));
    });
}

}  // namespace tervane::desktop

namespace tervane::core::json {

// The ids object is built once from the listing's location and used for each row. One entry is
// refilled per row, so it has to be written out before the next row replaces its contents.
void Codec<desktop::ArchiveListingEntries>::write(Writer& writer, const desktop::ArchiveListingEntries& value) {
    const archive::ArchiveEntryIds ids(value.location.path);
    desktop::DirectoryEntry entry;
    writer.begin_array();
    for (const auto& row : value.rows) {
        desktop::fill_archive_directory_entry(entry, value.location, ids, row);
        Codec<desktop::DirectoryEntry>::write(writer, entry);
    }
    writer.end_array();
}

// These match the extern template declarations in the header, which stop other sources from
// instantiating the same code. Just write is instantiated for the listing, because the codec of
// its entries has no read.
template void Codec<desktop::ArchiveListing>::write(Writer& writer, const desktop::ArchiveListing& value);
template struct Codec<desktop::ArchiveParent>;
template struct Codec<archive::CompressScan>;
}  // namespace tervane::core::json
