/*
 * Ties the media, image and PDF handlers to the names callers use and puts the objects they share
 * into the service registry. The rows hold no state; a handler receives what install_media added,
 * such as the run settings and image tools, as reference parameters. Both functions are reached
 * through the one constant at the end.
 */
#include "media/media_subsystem.hpp"

#include <memory>

#include "dispatch/command_adapter.hpp"
#include "media/image_commands.hpp"
#include "media/media_tools_commands.hpp"
#include "media/pdf_commands.hpp"
#include "tervane/metadata/metadata_files.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/power/atomic_output.hpp"

namespace tervane::desktop {
namespace {

// The names given to adapt cover just the parameters a caller supplies, in order: pdf_page_count
// also takes PowerTools, yet its row names "path" alone. Renaming one changes what callers must
// send.
std::span<const CommandEntry> media_command_rows() {
    static const CommandEntry rows[] = {
        {"pdf_page_count", CommandKind::blocking, adapt(pdf_page_count, "path")},
        {"merge_pdfs", CommandKind::async, adapt(merge_pdfs, "request"), nullptr, "Merge PDFs"},
        {"split_pdf", CommandKind::async, adapt(split_pdf, "request"), nullptr, "Split PDF"},
        {"extract_pdf_pages", CommandKind::async, adapt(extract_pdf_pages, "request"), nullptr, "Extract PDF pages"},
        {"mark_pdf", CommandKind::async, adapt(mark_pdf, "request"), nullptr, "Mark PDF"},
        {"media_tools_status", CommandKind::blocking, adapt(media_tools_status)},
        {"convert_media", CommandKind::async, adapt(convert_media, "request"), nullptr, "Media convert"},
        {"trim_media", CommandKind::async, adapt(trim_media, "request"), nullptr, "Media trim"},
        {"transform_image", CommandKind::async, adapt(transform_image, "request"), nullptr, "Image action"},
        {"save_image_data", CommandKind::async, adapt(save_image_data, "request"), nullptr, "Image markup save"},
        {"convert_image", CommandKind::async, adapt(convert_image, "request"), nullptr, "Image conversion"},
        {"create_pdf_from_images", CommandKind::async, adapt(create_pdf_from_images, "request"), nullptr,
         "PDF creation"},
        {"undo_quick_action", CommandKind::async, adapt(undo_quick_action, "undoId"), nullptr, "Quick action undo"},
        {"rotate_image", CommandKind::async, adapt(rotate_image, "path", "direction", "mode"), nullptr, "Image rotate"},
        {"undo_rotate_image", CommandKind::async, adapt(undo_rotate_image, "undoId"), nullptr, "Image undo"},
    };
    // The span points into the static array, so it stays valid after the return; a plain local
    // array would leave it dangling.
    return rows;
}

void install_media(Installation& installation) {
    installation.services.add(std::make_shared<MediaRunSettings>());
    // The values fill ImageTools by position, so their order must follow its fields. The file
    // system comes from the registry and has to be installed before this runs.
    auto tools = std::make_shared<ImageTools>(ImageTools{
        installation.services.shared<ops::FileSystem>(), installation.dirs.cache / media::kQuickUndoFolderName,
        installation.dirs.cache / media::kRotateUndoFolderName, installation.clock, metadata::host_metadata_files()});
    // Made at start-up, a failure ignored: saving a record makes it again.
    (void)power::SeamFileWriter(*tools->file_system).create_directories(tools->rotate_undo_folder);
    // Moving empties `tools`, so this has to stay after the folder is made through it.
    installation.services.add(std::move(tools));
}

}  // namespace

const Subsystem kMediaSubsystem{"media tools", media_command_rows, install_media};

}  // namespace tervane::desktop
