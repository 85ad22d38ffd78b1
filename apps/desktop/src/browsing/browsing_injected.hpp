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

}  // namespace tervane::desktop
