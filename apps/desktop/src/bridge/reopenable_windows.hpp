#pragma once
// The windows that a later run can open again: those whose session is saved.

#include "bridge/window_state.hpp"
#include "browsing/browser_data.hpp"

namespace tervane::desktop {

// Reads the saved sessions at each call; `browser` must outlive the result.
CanReopenWindow saved_session_windows(const BrowserDataStore& browser);

}  // namespace tervane::desktop
