/*
 * Turns an image file a quarter to the right or left, into a copy beside it or in place, and
 * undoes the latter. rotate_image checks, reads, decodes, turns and encodes again in the format
 * found in the bytes. Copy mode then writes to a name from rotated_copy_path and returns no undo
 * id. Overwrite mode first stores the old bytes with save_backup, then replaces the file;
 * undo_rotate_image later hands the id to restore_backup, which uses rotate_record_path to find
 * the file.
 */
#include "tervane/media/rotation.hpp"

#include <fmt/format.h>

#include "tervane/core/file_names.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/media/tool_outputs.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::core::json {
template struct Codec<media::RotateImageResult>;
template struct Codec<media::RotateUndoRecord>;
}  // namespace tervane::core::json

namespace tervane::media {
namespace {

namespace fs = std::filesystem;

// Inclusive: the last numbered name tried ends in " (999)".
constexpr unsigned kLastNumberedCopy = 999;
constexpr std::string_view kNotRotatable = "Only PNG, JPEG, WebP, BMP and TIFF images can be rotated.";
constexpr std::string_view kTooLargeToRotate = "This image is too large to rotate safely.";

constexpr InputCheckTexts kRotateInputTexts{"Rotating symbolic links is not supported.",
                                            "Only image files can be rotated.", kTooLargeToRotate};

constexpr RestoreTexts kRotateRestoreTexts{
    "Invalid rotate undo id.",
    "That rotation can no longer be undone.",
    "The rotate undo record is damaged.",
    "The rotate undo backup is missing.",
    "The original image path is not valid.",
    "The original folder no longer exists; the rotation cannot be undone.",
};

// Compares in lower case, so "CAT.JPG" passes, while a name without an extension is refused. This
// is only an early test on the name; the format used for encoding comes from the bytes.
bool rotatable_extension(const fs::path& path) {
    const std::string extension = core::ascii_lower(path_text(path.extension()));
    for (std::string_view allowed : {".png", ".jpg", ".jpeg", ".webp", ".bmp", ".tif", ".tiff"})
        if (extension == allowed) return true;
    return false;
}

// Keeps the format of the source. WebP is written losslessly, and PNG, TIFF and BMP share one
// encoder that takes the format as an argument.
core::Result<std::string> encode_rotated_image(const Picture& picture, ImageFormat format, KeepMetadata keep,
                                               const ForeignCodec& bmp) {
    switch (format) {
        case ImageFormat::jpeg: {
            auto bytes = encode_jpeg(picture, 90, keep);
            if (!bytes) return quick_fail(QuickCode::internal, "The rotated JPEG could not be encoded.", bytes.error());
            return std::move(bytes).value();
        }
        case ImageFormat::webp: {
            auto bytes = encode_webp_lossless(picture, keep);
            if (!bytes) return quick_fail(QuickCode::internal, "The rotated WebP could not be encoded.", bytes.error());
            return std::move(bytes).value();
        }
        case ImageFormat::png:
        case ImageFormat::tiff:
        case ImageFormat::bmp: {
            auto bytes = encode_in_layout(picture, format, keep, bmp);
            if (!bytes)
                return quick_fail(QuickCode::internal, "The rotated image could not be encoded.", bytes.error());
            return std::move(bytes).value();
        }
        // rotate_image refuses GIF before decoding; the case keeps the switch complete and ends in
        // the same message.
        case ImageFormat::gif: break;
    }
    return quick_fail(QuickCode::unsupported, kNotRotatable);
}

// Used by restore_backup, which puts the error text returned here into the detail of its "damaged"
// error. Duplicate keys count as damage, as in undo_quick_action.
core::Expected<std::string, std::string> rotate_record_path(std::string_view text) {
    core::json::ParseOptions options;
    options.refuse_duplicate_keys = true;
    auto record = core::json::read_text<RotateUndoRecord>(text, options);
    if (!record) return core::unexpected(std::move(record).error());
    return std::move(record).value().path;
}

}  // namespace

// For "cat.jpg" this tries "cat - Rotated.jpg", then "cat - Rotated (2).jpg" up to "(999)". If all
// are taken it returns "cat - Rotated (copy).jpg" without looking whether that exists, so the
// caller must check the answer before writing.
fs::path rotated_copy_path(ops::FileSystem& file_system, const fs::path& path) {
    const std::string stem = path.has_stem() ? path_text(path.stem()) : std::string("image");
    const std::string extension = path.has_extension() ? path_text(path.extension()) : std::string();
    // A bare file name has no parent, so its copy is placed relative to the current folder.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const auto candidate = [&](std::string_view suffix) {
        return folder / (stem + " - Rotated" + std::string(suffix) + extension);
    };
    if (!file_system.resolved_metadata(candidate(""))) return candidate("");
    for (unsigned n = 2; n <= kLastNumberedCopy; ++n) {
        fs::path numbered = candidate(fmt::format(" ({})", n));
        if (!file_system.resolved_metadata(numbered)) return numbered;
    }
    return candidate(" (copy)");
}

core::Result<RotateImageResult> rotate_image(const RotationContext& context, const fs::path& path,
                                             RotateDirection direction, RotateMode mode) {
    ops::FileSystem& file_system = context.undo.file_system;
    TRY_VOID(check_quick_action_input(file_system, path, kRotateInputTexts));
    if (!rotatable_extension(path)) return quick_fail(QuickCode::unsupported, kNotRotatable);
    auto bytes = power::read_whole_file(file_system, path);
    if (!bytes) return core::fail(quick_error_from_io(bytes.error()));
    auto format = recognise_image_format(*bytes);
    if (!format) return quick_fail(QuickCode::corrupt, "The image appears to be damaged.", format.error());
    // The extension passed, but the content decides: GIF bytes in a file named "cat.png" end here.
    if (*format == ImageFormat::gif) return quick_fail(QuickCode::unsupported, kNotRotatable);
    // The orientation reader brings a JPEG upright first, so the quarter turn starts from the
    // upright picture and not from the stored rows.
    TRY(const LoadedImage loaded, decode_loaded_image(std::move(bytes).value(), *format, path_text(path),
                                                      context.orientation, kTooLargeToRotate, context.bmp));
    // Quarter turns are counted to the right, so one turn left is three turns right.
    auto turned = turn_picture(loaded.picture, direction == RotateDirection::right ? 1 : 3);
    if (!turned) return quick_fail(QuickCode::internal, "The rotated image could not be encoded.", turned.error());
    // A copy is pixels alone; a file turned in place keeps its camera data, now upright.
    TRY(const std::string encoded,
        encode_rotated_image(*turned, loaded.format,
                             mode == RotateMode::overwrite ? KeepMetadata::upright : KeepMetadata::none, context.bmp));
    const std::string format_name(image_format_name(loaded.format));
    // Width and height are those after the turn: a 400 × 300 picture reports 300 × 400. The path
    // is replaced below when a copy is made.
    RotateImageResult result{.path = path_text(path),
                             .original_path = path_text(path),
                             .width = turned->width(),
                             .height = turned->height(),
                             .format = format_name,
                             .bytes_written = encoded.size(),
                             .mode = mode,
                             .direction = direction};
    if (mode == RotateMode::copy) {
        const fs::path copy = rotated_copy_path(file_system, path);
        // Every numbered name and the " (copy)" one taken: the copy never replaces a file.
        if (file_system.metadata(copy)) return core::fail(output_exists_error(copy));
        TRY_VOID(replace_file_atomically(file_system, copy, encoded));
        result.path = path_text(copy);
        return result;
    }
    // Stores the file's own bytes, not a new encoding, so an undo brings back the exact content.
    // The recorded sides are the stored ones from before the turn. If saving fails, TRY returns
    // before the image file is touched.
    TRY(std::string id, save_backup(context.undo, loaded.bytes, [&](const std::string& record_id, std::int64_t ms) {
            return core::json::to_compact(RotateUndoRecord{record_id, path_text(path), format_name, loaded.stored.width,
                                                           loaded.stored.height, static_cast<std::uint64_t>(ms)});
        }));
    if (auto replaced = replace_file_atomically(file_system, path, encoded); !replaced) {
        // With no replacement made there is nothing to undo, so the fresh backup is dropped and no
        // id reaches the caller.
        remove_backup(context.undo, id);
        return core::fail(std::move(replaced).error());
    }
    // The callback is optional and is told only after the replacement has succeeded.
    if (context.file_changed) context.file_changed(path_text(path));
    // Moved only here, because the failure branch above still needs the id.
    result.undo_id = std::move(id);
    return result;
}

core::Result<UndoRotateResult> undo_rotate_image(const RotationContext& context, std::string_view id) {
    // A failed restore returns from this line, so the callback below hears only of files that were
    // really put back.
    TRY(UndoRotateResult restored, restore_backup(context.undo, id, kRotateRestoreTexts, rotate_record_path));
    if (context.file_changed) context.file_changed(restored.path);
    return restored;
}

}  // namespace tervane::media
