#pragma once
// The runner of single items as administrator that the application hands its engine: the
// program's own executable in the helper role, started through pkexec (or TERVANE_PKEXEC).

#include <memory>

#include "tervane/core/environment.hpp"
#include "tervane/ops/engine_hooks.hpp"

namespace tervane::desktop {

std::shared_ptr<ops::ElevationRunner> desktop_elevation_runner(const core::Environment& environment);

}  // namespace tervane::desktop
