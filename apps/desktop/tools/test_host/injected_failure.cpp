/*
 * Reads a count from the environment once, then uses it up as matching commands arrive, answering
 * each with an error until none is left.
 */
#include "test_host/injected_failure.hpp"

#include <charconv>
#include <string>

namespace tervane::desktop::test_host {

core::Result<InjectedFailure> InjectedFailure::from_environment(const core::Environment& environment) {
    const auto value = environment.get(kFailGetSettingsVariable);
    if (!value) return InjectedFailure(0);
    std::uint32_t calls = 0;
    const char* end = value->data() + value->size();
    const auto [stop, error] = std::from_chars(value->data(), end, calls);
    // The whole value must be digits that fit 32 bits: "3" passes, while "3x" stops early and "-1"
    // does not parse. Set but empty is refused, unlike unset.
    if (value->empty() || error != std::errc{} || stop != end)
        return core::fail(core::ErrorCode::InvalidInput, std::string(kFailGetSettingsVariable) +
                                                             " must be a number of calls, not \"" + *value + "\".");
    return InjectedFailure(calls);
}

std::optional<Answer> InjectedFailure::take(std::string_view command) {
    // Other commands leave the count alone. With a count of 2, the third get_settings gets no
    // injected answer.
    if (command != kFailedCommand || calls_left_ == 0) return std::nullopt;
    --calls_left_;
    auto error = core::new_tervane_error(core::ErrorCode::Internal, "Injected failure of get_settings.");
    error.detail = "set by " + std::string(kFailGetSettingsVariable);
    return reject_with_error(error);
}

}  // namespace tervane::desktop::test_host
