#pragma once
// The preview caches and sources as the preview commands take them (dispatch/injected.hpp).

#include "caches/caches.hpp"
#include "dispatch/injected.hpp"
#include "preview/preview_sources.hpp"

namespace tervane::desktop {

// A state built without its caches is a fault of its builder: it panics.
TERVANE_INJECTED(preview::PreviewCache, preview::PreviewCache);
TERVANE_INJECTED(ThumbnailCache, ThumbnailCache);
TERVANE_INJECTED(IconCache, IconCache);
TERVANE_INSTALLED(PreviewSourcesService);

TERVANE_REACHES(preview::PreviewCache, Reach::disk);  // the previews folder
TERVANE_REACHES(PreviewSourcesService, Reach::disk);  // the previewed files

}  // namespace tervane::desktop
