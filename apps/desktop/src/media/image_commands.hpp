#pragma once
// The command handlers of the image tools: transform and annotated saving (power-undo), the quick
// actions (conversion, images to PDF, quick undo) and rotation with its undo. Rotation tells the
// preview cache of every file it changed.

#include <filesystem>
#include <memory>
#include <string>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "dispatch/injected.hpp"
#include "power/power_tools.hpp"
#include "preview/preview_injected.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/media/image_tools.hpp"
#include "tervane/media/rotation.hpp"
#include "tervane/metadata/metadata_files.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::desktop {

// The desktop's BMP reader and writer, for the image layer.
media::ForeignCodec desktop_bmp_codec();

// What the quick actions and rotation reach: the seam, their two backup folders in the cache,
// the clock of their records, and the metadata reader of a JPEG's orientation.
struct ImageTools {
    std::shared_ptr<ops::FileSystem> file_system;
    std::filesystem::path quick_undo_folder;
    std::filesystem::path rotate_undo_folder;
    std::shared_ptr<const core::Clock> clock;
    std::shared_ptr<const metadata::MetadataFiles> metadata_files;

    media::OrientationReader orientation() const;
    media::QuickActionContext quick() const;
    media::RotationContext rotation(preview::PreviewCache& previews) const;
};

TERVANE_INSTALLED(ImageTools);
TERVANE_REACHES(ImageTools, Reach::disk);

CommandTask<core::Result<media::MediaToolResult>> transform_image(CommandContext& context, PowerTools& tools,
                                                                  media::ImageTransformRequest request);
CommandTask<core::Result<media::MediaToolResult>> save_image_data(CommandContext& context, PowerTools& tools,
                                                                  media::SaveImageDataRequest request);
CommandTask<core::Result<media::ConvertImageResult>> convert_image(CommandContext& context, ImageTools& tools,
                                                                   media::ConvertImageRequest request);
CommandTask<core::Result<media::CreatePdfResult>> create_pdf_from_images(CommandContext& context, ImageTools& tools,
                                                                         media::CreatePdfRequest request);
CommandTask<core::Result<media::QuickUndoResult>> undo_quick_action(CommandContext& context, ImageTools& tools,
                                                                    std::string undo_id);
CommandTask<core::Result<media::RotateImageResult>> rotate_image(CommandContext& context, ImageTools& tools,
                                                                 preview::PreviewCache& previews, std::string path,
                                                                 media::RotateDirection direction,
                                                                 media::RotateMode mode);
CommandTask<core::Result<media::UndoRotateResult>> undo_rotate_image(CommandContext& context, ImageTools& tools,
                                                                     preview::PreviewCache& previews,
                                                                     std::string undo_id);

}  // namespace tervane::desktop
