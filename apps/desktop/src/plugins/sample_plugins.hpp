#pragma once
// The sample plugins compiled into the program: a JSON array of {path, content}, each path
// relative to the plugins folder with "/" between names.

#include <string_view>

namespace tervane::desktop {

extern const std::string_view kSamplePluginSet;

}  // namespace tervane::desktop
