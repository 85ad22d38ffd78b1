/*
 * Adapts the media library's image operations to command coroutines. Each handler passes its work
 * to context.blocking under a label and returns that result. Transform and markup saving take
 * their undo store from PowerTools, while the quick actions and rotation build a context from
 * ImageTools for each call. The same BMP codec goes into both routes.
 */
#include "media/image_commands.hpp"

#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/extract.hpp"
#include "tervane/platform/bmp_codec.hpp"
#include "tervane/preview/preview_cache.hpp"

namespace tervane::desktop {

// Decoding passes on the size the caller declared, while encoding needs no adapting and is given
// as the function itself.
media::ForeignCodec desktop_bmp_codec() {
    return {
        .decode = [](std::string_view file,
                     media::ImageSize declared) { return platform::decode_bmp(file, declared.width, declared.height); },
        .encode = platform::encode_bmp};
}

// The reader holds its own share of the metadata files, so it stays usable after this ImageTools
// is gone.
media::OrientationReader ImageTools::orientation() const {
    return [files = metadata_files](const std::string& path) {
        return metadata::extract_file_metadata(*files, path).orientation;
    };
}

// The file system and clock pointers are dereferenced without a check, so both must be set before
// a context is built.
media::QuickActionContext ImageTools::quick() const {
    return {
        .undo = {*file_system, quick_undo_folder, *clock}, .orientation = orientation(), .bmp = desktop_bmp_codec()};
}

// The change callback keeps a reference to the preview cache, so the cache must outlive the
// context. Rotation uses its own undo folder, separate from that of the quick actions.
media::RotationContext ImageTools::rotation(preview::PreviewCache& previews) const {
    return {.undo = {*file_system, rotate_undo_folder, *clock},
            .orientation = orientation(),
            .file_changed = [&previews](const std::string& path) { previews.invalidate_path(path); },
            .bmp = desktop_bmp_codec()};
}

CommandTask<core::Result<media::MediaToolResult>> transform_image(CommandContext& context, PowerTools& tools,
                                                                  media::ImageTransformRequest request) {
    // The lambda may capture the request by reference because it is a by-value parameter: it lives
    // in the coroutine frame, which lasts until the awaited work has finished. The tools are only
    // referenced, so they must outlive the command.
    co_return co_await context.blocking("Image action", [&tools, &request] {
        return media::transform_image(tools.undo_store(), request, desktop_bmp_codec());
    });
}

CommandTask<core::Result<media::MediaToolResult>> save_image_data(CommandContext& context, PowerTools& tools,
                                                                  media::SaveImageDataRequest request) {
    co_return co_await context.blocking("Image markup save", [&tools, &request] {
        return media::save_image_data(tools.undo_store(), request, desktop_bmp_codec());
    });
}

CommandTask<core::Result<media::ConvertImageResult>> convert_image(CommandContext& context, ImageTools& tools,
                                                                   media::ConvertImageRequest request) {
    co_return co_await context.blocking("Image conversion",
                                        [&tools, &request] { return media::convert_image(tools.quick(), request); });
}

CommandTask<core::Result<media::CreatePdfResult>> create_pdf_from_images(CommandContext& context, ImageTools& tools,
                                                                         media::CreatePdfRequest request) {
    co_return co_await context.blocking(
        "PDF creation", [&tools, &request] { return media::create_pdf_from_images(tools.quick(), request); });
}

CommandTask<core::Result<media::QuickUndoResult>> undo_quick_action(CommandContext& context, ImageTools& tools,
                                                                    std::string undo_id) {
    // The temporary context lasts until the end of the full expression, so its undo part is valid
    // for the whole call.
    co_return co_await context.blocking(
        "Quick action undo", [&tools, &undo_id] { return media::undo_quick_action(tools.quick().undo, undo_id); });
}

CommandTask<core::Result<media::RotateImageResult>> rotate_image(CommandContext& context, ImageTools& tools,
                                                                 preview::PreviewCache& previews, std::string path,
                                                                 media::RotateDirection direction,
                                                                 media::RotateMode mode) {
    const std::string trimmed(core::trim_blanks(path));
    // A path of spaces alone fails here, before any blocking work is started.
    if (trimmed.empty()) co_return core::fail(core::ErrorCode::InvalidInput, "Image path is empty.");
    // The work uses the trimmed copy, a local of the coroutine frame that stays alive across the
    // await.
    co_return co_await context.blocking("Image rotate", [&tools, &previews, &trimmed, direction, mode] {
        return media::rotate_image(tools.rotation(previews), trimmed, direction, mode);
    });
}

CommandTask<core::Result<media::UndoRotateResult>> undo_rotate_image(CommandContext& context, ImageTools& tools,
                                                                     preview::PreviewCache& previews,
                                                                     std::string undo_id) {
    // Undo builds the same rotation context as rotating does, so it looks in the same backup
    // folder and carries the same callback for dropping previews of changed files.
    co_return co_await context.blocking("Image undo", [&tools, &previews, &undo_id] {
        return media::undo_rotate_image(tools.rotation(previews), undo_id);
    });
}

}  // namespace tervane::desktop
