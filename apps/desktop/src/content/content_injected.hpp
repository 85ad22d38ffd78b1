#pragma once
// The content store as handlers take it (dispatch/injected.hpp).

#include "dispatch/injected.hpp"

namespace tervane::desktop {

class ContentStore;

// A state built without a content store is a fault of its builder: it panics.
TERVANE_INJECTED(ContentStore, ContentStore);

TERVANE_REACHES(ContentStore, Reach::disk);  // a database, and xattrs on the files
// The calls of the store, in arrival order.
inline constexpr StrandKey kContentStrand{"content"};

}  // namespace tervane::desktop
