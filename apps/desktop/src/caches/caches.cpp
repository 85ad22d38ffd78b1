#include "caches/caches.hpp"

#include <system_error>

namespace tervane::desktop {
namespace {

std::filesystem::path created_folder(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

}  // namespace

Caches create_caches(const std::filesystem::path& cache_dir) {
    Caches caches;
    caches.icons = std::make_shared<IconCache>();
    caches.thumbnails = std::make_shared<ThumbnailCache>();
    caches.thumbnails->folder = created_folder(cache_dir / kThumbnailsFolder);
    caches.previews = std::make_shared<PreviewCache>();
    caches.previews->folder = created_folder(cache_dir / kPreviewsFolder);
    caches.previews->rotate_undo_folder = created_folder(cache_dir / kRotateUndoFolder);
    return caches;
}

}  // namespace tervane::desktop
