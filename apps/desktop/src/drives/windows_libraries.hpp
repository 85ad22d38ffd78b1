#pragma once
// The user's Windows Libraries: the .library-ms files of APPDATA's library folder, offered as
// shortcuts to their folders. Without APPDATA (the usual case off Windows) there are none.

#include <vector>

#include "tervane/core/environment.hpp"
#include "tervane/core/windows_library.hpp"

namespace tervane::desktop {

// Sorted by lower-cased name, equal names in the order read; whatever cannot be read is left out.
std::vector<core::WindowsLibrary> list_libraries(const core::Environment& environment);

}  // namespace tervane::desktop
