#pragma once

#include <string>
#include <vector>

namespace tervane::desktop {

// The normal start. Returns only when the desktop shell could not be built or its event
// loop ended, with the process's exit code.
int run_app(const std::vector<std::string>& arguments);

}  // namespace tervane::desktop
