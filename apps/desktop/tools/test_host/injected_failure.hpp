#pragma once
// The test host's one injected fault: its first get_settings calls fail, so that a test sees
// the page's load-failure screen and its recovery. Read from the test host's own variable;
// the program never looks at it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "dispatch/answer.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop::test_host {

// The number of get_settings calls to fail, counted from the start; unset means none.
inline constexpr std::string_view kFailGetSettingsVariable = "TERVANE_TEST_HOST_FAIL_GET_SETTINGS";
inline constexpr std::string_view kFailedCommand = "get_settings";

class InjectedFailure {
public:
    // INVALID_INPUT when the variable is set but is not a count.
    static core::Result<InjectedFailure> from_environment(const core::Environment& environment);

    // The failure that answers this call instead of its handler, while calls to fail remain.
    std::optional<Answer> take(std::string_view command);

private:
    explicit InjectedFailure(std::uint32_t calls) : calls_left_(calls) {}

    std::uint32_t calls_left_ = 0;
};

}  // namespace tervane::desktop::test_host
