#pragma once
// The browser's stores as handlers take them (dispatch/injected.hpp).

#include "dispatch/injected.hpp"

namespace tervane::desktop {

struct BrowserDataStore;

TERVANE_INJECTED(BrowserDataStore, BrowserDataStore);

}  // namespace tervane::desktop
