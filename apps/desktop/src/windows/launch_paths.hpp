#pragma once
// A launch request's paths as the start that made it meant them: a relative path names a place
// under that start's working directory, which is not the running instance's.

#include <string_view>

#include "entry/launch_request.hpp"

namespace tervane::desktop {

// `path` and `select` made absolute against `working_directory` when they are relative file
// paths: not starting with "/" or "~" and without a scheme ("smb:", "shell:", "file:"…), which
// name their place on their own. A select that now has a folder gives the path when there was
// none (and that path then wins over the settings page). An empty or relative working directory
// changes nothing.
LaunchRequest resolve_launch_paths(LaunchRequest request, std::string_view working_directory);

}  // namespace tervane::desktop
