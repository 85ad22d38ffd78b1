/*
 * Turns typed text into a location by trying its possible meanings in a fixed order. Blank text is
 * home; a shell alias is settled at once; otherwise environment references are expanded, and the
 * result is tried as a location word, an archive URI, a network folder and at last a local path.
 * The order matters because the local path step takes whatever is left and reports the error the
 * user sees. Standard folders, local paths and an archive URI's file are checked through the
 * context's folder source before a location is returned.
 */
#include "browsing/path_input_resolution.hpp"

#include <algorithm>
#include <string>

#include "browsing/directory_entry.hpp"
#include "browsing/path_input_text.hpp"
#include "tervane/archive/archive_format.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/network_folder_address.hpp"

namespace tervane::desktop {
namespace {

core::LocationRef computer_location(std::string_view platform) {
    return {core::LocationProvider::computer, "", platform == "windows" ? "This PC" : "Computer"};
}

core::LocationRef network_location() { return {core::LocationProvider::network, "", "Network"}; }

// Three failures are kept apart: no such id among the standard places, an I/O error located at the
// folder, and a path that exists but is not a folder.
core::Result<core::LocationRef> standard_folder(std::string_view id, const PathInputContext& context) {
    const auto places = core::standard_locations(context.environment, context.dialect);
    const auto place = std::ranges::find(places, id, &core::StandardLocation::id);
    if (place == places.end())
        return core::fail(core::ErrorCode::NotFound, "That standard folder could not be located.");
    const auto metadata = context.files.metadata(place->path, true);
    if (!metadata) return core::fail(core::error_from_io(metadata.error(), place->path));
    if (metadata->type != FsEntryType::folder)
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::NotFound, "That standard folder does not exist."), place->path));
    return core::local_location_ref(place->path);
}

core::Result<core::LocationRef> location_from_word(std::string_view text, const PathInputContext& context) {
    const std::string_view trimmed = core::trim_blanks(text);
    if (trimmed.empty()) return core::home_location();
    // A word that is not recognised is tried as a standard folder id, where it ends in NotFound if
    // no place has that id.
    switch (location_word(trimmed).value_or(LocationWord::standard_folder)) {
        case LocationWord::home: return core::home_location();
        case LocationWord::computer: return computer_location(context.platform);
        case LocationWord::network: return network_location();
        // The ids are compared exactly, so the word is lowered first and "Downloads" finds
        // "downloads".
        case LocationWord::standard_folder: return standard_folder(core::ascii_lower(trimmed), context);
    }
    return core::home_location();
}

core::Result<core::LocationRef> archive_uri_location(std::string_view decoded, const PathInputContext& context) {
    TRY(auto location, archive::parse_archive_location(decoded));
    // Only the first archive of the chain is looked up on disk; archives nested inside it are not
    // checked here.
    const std::string& archive = location.chain.front();
    const auto metadata = context.files.metadata(archive, true);
    // Unlike a local path, any metadata failure is reported as NotFound, without the I/O reason.
    if (!metadata || metadata->type == FsEntryType::folder)
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::NotFound, "The archive file could not be found."), archive));
    return archive::archive_location_ref(location);
}

core::Result<core::LocationRef> network_folder(std::string_view text, const PathInputContext& context) {
    TRY(auto path, context.network.resolve_network_folder(text));
    return core::local_location_ref(path);
}

// With the Windows dialect "\\server\share" qualifies. A bare "\\" is too short, and "\\?\C:\data"
// is an extended local path, so both go on to local_path. With the POSIX dialect nothing
// qualifies.
bool is_unc_text(std::string_view text, core::PathDialect dialect) {
    return dialect == core::PathDialect::windows && text.starts_with("\\\\") && text.size() > 2 &&
           !text.starts_with("\\\\?\\");
}

// A folder opens as itself and an archive file opens at its root, shown by the empty inner path.
// Any other existing file is a not-a-folder error.
core::Result<core::LocationRef> local_path(std::string_view text, const PathInputContext& context) {
    TRY(auto path, core::parse_folder_path_input(text, context.environment, context.dialect));
    const auto metadata = context.files.metadata(path, true);
    if (!metadata) return core::fail(core::error_from_io(metadata.error(), path));
    if (metadata->type == FsEntryType::folder) return core::local_location_ref(path);
    const std::string leaf = core::utf8_lossy(core::path_leaf_name(path, context.dialect));
    // The name is tested first; format detection runs only when the extension does not already
    // settle it.
    if (archive::has_archive_extension(leaf) || archive::detect_archive_format(path) != archive::ArchiveFormat::unknown)
        return archive::archive_location_ref(archive::ArchiveLocation{{path}, ""});
    return core::fail(not_a_folder_error(path));
}

}  // namespace

core::Result<core::LocationRef> resolve_path_input(std::string_view input, const PathInputContext& context) {
    const std::string_view trimmed = core::trim_blanks(input);
    if (trimmed.empty()) return core::home_location();

    std::string text;
    // The whole text is lowered, so "Shell:Downloads" works too. The alias is looked up without
    // the prefix, and its text never reaches the environment expansion.
    if (const std::string lowered = core::ascii_lower(trimmed); lowered.starts_with(kShellPrefix)) {
        const auto word = resolve_shell_alias(std::string_view(lowered).substr(kShellPrefix.size()));
        if (!word) return core::fail(core::ErrorCode::InvalidInput, kUnknownShellAlias);
        return location_from_word(*word, context);
    } else if (trimmed.find_first_of("%$") != std::string_view::npos) {
        text = expand_env_refs(trimmed, context.environment);
    } else {
        text = trimmed;
    }

    // Trimmed again because expansion can add blanks or leave nothing; a variable holding only
    // spaces ends up at home.
    const std::string_view candidate = core::trim_blanks(text);
    if (candidate.empty() || location_word(candidate)) return location_from_word(candidate, context);

    // Must come before the network and local steps, which would otherwise receive the URI as if it
    // were an address or a path. Other URIs fall through to them.
    if (const auto uri = parse_location_uri(candidate); uri.is_archive_uri) {
        if (!uri.decoded) return core::fail(core::ErrorCode::InvalidInput, "The archive location URI is not valid.");
        return archive_uri_location(*uri.decoded, context);
    }
    if (platform::names_network_folder(candidate)) return network_folder(candidate, context);
    if (is_unc_text(candidate, context.dialect)) return network_folder(candidate, context);
    return local_path(candidate, context);
}

// Works on the path text alone and does not check that the parent exists.
std::optional<core::LocationRef> local_parent_location(const core::LocationRef& location, core::PathDialect dialect) {
    if (location.provider != core::LocationProvider::local) return std::nullopt;
    const auto parent = core::parent_path_text(location.path, dialect);
    if (!parent) return std::nullopt;
    return core::local_location_ref(*parent);
}

}  // namespace tervane::desktop
