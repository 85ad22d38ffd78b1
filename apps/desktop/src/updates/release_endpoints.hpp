#pragma once
// Where releases are looked up and downloaded from. The product always uses the build's
// constants; only tervane-invoke and the test host point them at a loopback server with its own
// certificate authority, through TERVANE_TEST_RELEASE_API (a base URL),
// TERVANE_TEST_RELEASE_HOST (host[:port] of download addresses) and TERVANE_TEST_CA_FILE (the one
// trusted bundle).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dispatch/injected.hpp"
#include "dispatch/service_registry.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kReleaseApiBase = "https://api.github.com";
inline constexpr std::string_view kReleaseWebHost = "github.com";

inline constexpr std::string_view kReleaseApiVariable = "TERVANE_TEST_RELEASE_API";
inline constexpr std::string_view kReleaseHostVariable = "TERVANE_TEST_RELEASE_HOST";
inline constexpr std::string_view kReleaseCaVariable = "TERVANE_TEST_CA_FILE";

struct ReleaseEndpoints {
    std::string api_base{kReleaseApiBase};  // without a trailing "/"
    std::string web_host{kReleaseWebHost};
    std::optional<std::filesystem::path> ca_file;  // empty: the system's trusted authorities
};

// Sets the installed endpoints from the three variables that are set; an error when the API base
// is not an https address.
core::Result<void> apply_release_test_overrides(ServiceRegistry& services, const core::Environment& environment);

TERVANE_INSTALLED(ReleaseEndpoints);
TERVANE_REACHES(ReleaseEndpoints, Reach::network);

}  // namespace tervane::desktop
