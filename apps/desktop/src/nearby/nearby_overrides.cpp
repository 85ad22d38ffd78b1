/*
 * Turns one JSON environment variable into optional overrides, and those into the node's waits.
 * Host and ports are only read here; the service applies them to the node's configuration.
 */
#include "nearby/nearby_overrides.hpp"
#include "tervane/core/json_record_codec.hpp"

#include "tervane/core/path_rules.hpp"

namespace tervane::desktop {

core::Result<std::optional<NearbyOverrides>> nearby_overrides_from(const core::Environment& environment) {
    const auto text = core::nonempty_env_var(kNearbyOverridesVariable, environment);
    // Unset or empty is a success holding no overrides, which callers must tell apart from the
    // failure below.
    if (!text) return std::optional<NearbyOverrides>();
    auto read = core::json::read_text<NearbyOverrides>(*text);
    if (!read)
        return core::fail(core::with_code(
            core::new_tervane_error(core::ErrorCode::InvalidInput, "TERVANE_TEST_NEARBY does not read."),
            read.error()));
    return std::optional<NearbyOverrides>(std::move(read).value());
}

// Starts from the default waits and replaces those whose field is present; a present 0 counts as a
// value.
transfer::NodeTimings nearby_timings(const std::optional<NearbyOverrides>& overrides) {
    transfer::NodeTimings timings;
    if (!overrides) return timings;
    const auto ms = [](std::uint32_t value) { return std::chrono::milliseconds(value); };
    if (overrides->proof_wait_ms) timings.proof = ms(*overrides->proof_wait_ms);
    if (overrides->answer_wait_ms) timings.answer = ms(*overrides->answer_wait_ms);
    // One field drives three waits: idleMs 200 sets idle, hello and handshake to 200 ms each.
    if (overrides->idle_ms) {
        timings.idle = ms(*overrides->idle_ms);
        timings.hello = ms(*overrides->idle_ms);
        timings.handshake = ms(*overrides->idle_ms);
    }
    timings.discovery_target = overrides->discovery_target.value_or("");
    return timings;
}

}  // namespace tervane::desktop

namespace tervane::core::json {
template struct Codec<desktop::NearbyOverrides>;
}  // namespace tervane::core::json
