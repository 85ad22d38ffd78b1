#pragma once
// What tervane-invoke reads from TERVANE_TEST_FFMPEG_STALL_MS: a shorter wait for a silent
// ffmpeg, so that a test sees a stalled run end. The product never reads it.

#include <string_view>

#include "dispatch/service_registry.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kFfmpegStallVariable = "TERVANE_TEST_FFMPEG_STALL_MS";

// Sets the installed media settings' stall limit when the variable is set; an error when it is
// not a whole number of milliseconds above 0.
core::Result<void> apply_ffmpeg_stall_override(ServiceRegistry& services, const core::Environment& environment);

}  // namespace tervane::desktop
