/*
 * Builds the application's three caches, giving the preview cache its two folders, created
 * beforehand where possible.
 */
#include "caches/caches.hpp"

#include <system_error>

namespace tervane::desktop {
namespace {

std::filesystem::path created_folder(const std::filesystem::path& folder) {
    // The error_code overload reports failure without throwing, so start-up goes on and the path
    // is returned whether or not the folder exists.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

}  // namespace

Caches create_caches(const std::filesystem::path& cache_dir,
                     const std::optional<std::filesystem::path>& xdg_cache_home) {
    Caches caches;
    caches.icons = std::make_shared<IconCache>();
    caches.thumbnails = std::make_shared<ThumbnailCache>();
    if (xdg_cache_home) caches.thumbnails->folder = *xdg_cache_home / "thumbnails";
    caches.previews = std::make_shared<preview::PreviewCache>(created_folder(cache_dir / kPreviewsFolder),
                                                              created_folder(cache_dir / kRotateUndoFolder));
    return caches;
}

}  // namespace tervane::desktop
