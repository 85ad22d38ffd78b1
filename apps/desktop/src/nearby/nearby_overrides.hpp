#pragma once
// What tervane-invoke and the test host read from TERVANE_TEST_NEARBY (JSON): the address and
// ports to bind (0: any), where a search sends its request in place of 255.255.255.255, and
// shorter waits. The product never reads it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/transfer/node.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kNearbyOverridesVariable = "TERVANE_TEST_NEARBY";

struct NearbyOverrides {
    std::optional<std::string> host;
    std::optional<std::uint16_t> discovery_port;
    std::optional<std::uint16_t> transfer_port;
    std::optional<std::string> discovery_target;  // "ip:port"
    std::optional<std::uint32_t> proof_wait_ms;
    std::optional<std::uint32_t> answer_wait_ms;
    std::optional<std::uint32_t> idle_ms;

    bool operator==(const NearbyOverrides&) const = default;
};

// Nothing when the variable is unset; an error when it does not read.
core::Result<std::optional<NearbyOverrides>> nearby_overrides_from(const core::Environment& environment);

// The node's waits with the overrides applied.
transfer::NodeTimings nearby_timings(const std::optional<NearbyOverrides>& overrides);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::NearbyOverrides> {
    using T = desktop::NearbyOverrides;
    static constexpr std::string_view name = "NearbyOverrides";
    static constexpr auto list = std::tuple{
        field("host", &T::host),
        field("discoveryPort", &T::discovery_port),
        field("transferPort", &T::transfer_port),
        field("discoveryTarget", &T::discovery_target),
        field("proofWaitMs", &T::proof_wait_ms),
        field("answerWaitMs", &T::answer_wait_ms),
        field("idleMs", &T::idle_ms),
    };
};
extern template struct Codec<desktop::NearbyOverrides>;

}  // namespace tervane::core::json
