/*
 * Decides where a tool's result goes and puts it there, either over the input or as a new file.
 * check_tool_input vets the source, choose_tool_output_path names the target, and the result is
 * then written from bytes by write_tool_output or from an already staged file by
 * place_tool_output. Both modes end in the undo store, as a commit with undo or as a record of a
 * created file. In copy mode a taken target is an error, looked for before writing and again at
 * the final rename.
 */
#include "tervane/media/tool_outputs.hpp"

#include <fmt/format.h>

#include "tervane/core/file_names.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core::json {
template struct Codec<media::MediaToolResult>;
}  // namespace tervane::core::json

namespace tervane::media {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

// A lookup that fails for whatever reason reads as nothing there, so a copy still depends on
// commit_new to refuse a taken name.
bool something_at(ops::FileSystem& file_system, const fs::path& path) {
    return static_cast<bool>(file_system.metadata(path));
}

// Empty for a path without a last component, such as one ending in a separator.
std::string leaf_text(const fs::path& path) {
    return path.has_filename() ? core::utf8_lossy(path.filename().native()) : std::string();
}

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

}  // namespace

std::string_view output_mode_word(OutputMode mode) { return mode == OutputMode::replace ? "replace" : "copy"; }

// Blank input means copy, the mode that leaves the source alone. The words are case-sensitive, so
// "Replace" is an error.
core::Result<OutputMode> read_output_mode(std::string_view word) {
    const std::string_view mode = core::trim_blanks(word);
    if (mode.empty() || mode == "copy") return OutputMode::copy;
    if (mode == "replace") return OutputMode::replace;
    return core::fail(ErrorCode::InvalidInput, "mode must be copy or replace.");
}

core::Result<ops::ItemInfo> check_tool_input(ops::FileSystem& file_system, const fs::path& input) {
    auto info = file_system.metadata(input);
    if (!info) return core::fail(core::with_location(std::move(info).error().error, input.string()));
    // Comes before the regular-file test so that a link gets its own message.
    if (info->type == ops::ItemType::link)
        return core::fail(ErrorCode::ProviderUnsupported, "Quick Actions do not modify symbolic links.");
    if (info->type != ops::ItemType::file)
        return core::fail(ErrorCode::ProviderUnsupported, "Only regular files are supported.");
    return std::move(info).value();
}

// In replace mode the output text is ignored. A path given by the user is returned as typed,
// without a search for a free name, so if it is taken the write fails in copy mode. Otherwise the
// name is built from the input's stem and moved to a free variant.
fs::path choose_tool_output_path(ops::FileSystem& file_system, const fs::path& input, std::string_view output_text,
                                 OutputMode mode, std::string_view tail, TailStyle style) {
    if (mode == OutputMode::replace) return input;
    if (const std::string_view given = core::trim_blanks(output_text); !given.empty())
        return fs::path(std::string(given));
    std::string stem = input.has_filename() ? core::split_name_extension(leaf_text(input)).first : std::string("file");
    if (style == TailStyle::extension) {
        // Leading dots are dropped, so for "photo.png" both "webp" and ".webp" give "photo.webp".
        // A tail of dots alone is handled apart, because substr throws when given npos.
        const auto dots = tail.find_first_not_of('.');
        stem += "." + std::string(dots == std::string_view::npos ? std::string_view() : tail.substr(dots));
    } else {
        // Here the tail is added as it stands and must bring its own extension: "-small.png" turns
        // "photo" into "photo-small.png".
        stem += tail;
    }
    return free_output_path(file_system, folder_of(input) / stem);
}

// If "report.pdf" is taken, the next tries are "report (2).pdf", "report (3).pdf" and so on. The
// defaults matter only for these variants, never for a path that is free as given.
fs::path free_output_path(ops::FileSystem& file_system, const fs::path& path, std::string_view default_stem,
                          std::string_view default_extension) {
    if (!something_at(file_system, path)) return path;
    auto [stem, extension] = core::split_name_extension(leaf_text(path));
    if (stem.empty()) stem = default_stem;
    if (extension.empty()) extension = default_extension;
    const fs::path folder = folder_of(path);
    for (unsigned n = 2; n <= kLastOutputVariant; ++n) {
        fs::path candidate = folder / fmt::format("{} ({}){}", stem, n, extension);
        if (!something_at(file_system, candidate)) return candidate;
    }
    // With every variant taken, the original path comes back although it exists; in copy mode the
    // write then reports it as already there.
    return path;
}

core::TervaneError output_exists_error(const fs::path& path) {
    return core::with_location(core::new_tervane_error(ErrorCode::AlreadyExists, "The output file already exists."),
                               path.string());
}

core::Result<std::optional<std::string>> write_tool_output(const power::UndoStore& store, const fs::path& output,
                                                           std::string_view bytes, OutputMode mode,
                                                           std::string_view label) {
    if (mode == OutputMode::replace) return power::write_output_with_undo(store, output, bytes, label);
    // An early look, so that nothing is staged for a target that is already taken.
    if (something_at(store.file_system, output)) return core::fail(output_exists_error(output));
    TRY(auto staged, power::StreamedOutput::begin(store.file_system, output));
    TRY_VOID(staged.write(bytes));
    return place_tool_output(store, std::move(staged), mode, label);
}

core::Result<std::optional<std::string>> place_tool_output(const power::UndoStore& store, power::StreamedOutput staged,
                                                           OutputMode mode, std::string_view label) {
    // Copied out first, because staged is moved from by the commit while the target is still
    // needed for errors and the undo record.
    const fs::path target = staged.target();
    if (mode == OutputMode::replace)
        return power::commit_output_with_undo(store, target, label, [&] { return std::move(staged).commit(); });
    if (something_at(store.file_system, target)) return core::fail(output_exists_error(target));
    // The rename itself refuses a name taken since the look above.
    if (auto placed = std::move(staged).commit_new(); !placed) {
        // A name lost to another writer gives the same error as one found taken at the start.
        if (placed.error().code == ErrorCode::AlreadyExists) return core::fail(output_exists_error(target));
        return core::fail(std::move(placed).error());
    }
    // Recorded only once the file is in place, so a failed commit leaves no record of an output
    // that was not created.
    TRY(auto id, power::record_created_outputs(store, {core::utf8_lossy(target.native())}, label));
    return std::optional<std::string>(std::move(id));
}

}  // namespace tervane::media
