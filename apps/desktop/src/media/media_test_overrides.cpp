/*
 * Replaces the stall limit in the shared MediaRunSettings, which must already be installed; runs
 * started afterwards pick it up.
 */
#include "media/media_test_overrides.hpp"

#include <charconv>
#include <cstdint>

#include "media/media_tools_commands.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::desktop {

core::Result<void> apply_ffmpeg_stall_override(ServiceRegistry& services, const core::Environment& environment) {
    const auto text = core::nonempty_env_var(kFfmpegStallVariable, environment);
    if (!text) return {};
    std::uint32_t ms = 0;
    const auto [end, failed] = std::from_chars(text->data(), text->data() + text->size(), ms);
    // The whole text must be digits that fit 32 bits: "1500" gives 1500 ms, while "1500ms" stops
    // early, "4294967296" overflows and "0" is refused.
    if (failed != std::errc() || end != text->data() + text->size() || ms == 0)
        return core::fail(core::ErrorCode::InvalidInput,
                          "TERVANE_TEST_FFMPEG_STALL_MS is not a number of milliseconds.");
    services.get<MediaRunSettings>().ffmpeg_stall_limit = std::chrono::milliseconds(ms);
    return {};
}

}  // namespace tervane::desktop
