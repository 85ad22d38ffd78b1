#pragma once
// The browser's stores as handlers take them (dispatch/injected.hpp).

#include "dispatch/injected.hpp"

namespace tervane::desktop {

struct BrowserDataStore;
class ViewMemoryStore;
class WindowWatchTable;

TERVANE_INJECTED(BrowserDataStore, BrowserDataStore);
TERVANE_INJECTED(ViewMemoryStore, ViewMemoryStore);
TERVANE_INJECTED(WindowWatchTable, WindowWatchTable);

// Favorites, recents and sessions live in files; view memory in a database; watchers on inotify.
TERVANE_REACHES(BrowserDataStore, Reach::disk);
TERVANE_REACHES(ViewMemoryStore, Reach::disk);
TERVANE_REACHES(WindowWatchTable, Reach::disk);
// The calls of each store, in arrival order.
inline constexpr StrandKey kBrowserDataStrand{"browser data"};
inline constexpr StrandKey kViewMemoryStrand{"view memory"};
inline constexpr StrandKey kWatchStrand{"folder watchers"};

}  // namespace tervane::desktop
