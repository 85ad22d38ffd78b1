/*
 * Points the installed release endpoints at a test server where the environment says so, leaving
 * each endpoint without a nonempty variable as it was.
 */
#include "updates/release_endpoints.hpp"

#include "tervane/core/path_rules.hpp"

namespace tervane::desktop {

core::Result<void> apply_release_test_overrides(ServiceRegistry& services, const core::Environment& environment) {
    auto& endpoints = services.get<ReleaseEndpoints>();
    if (auto api = core::nonempty_env_var(kReleaseApiVariable, environment)) {
        // Checked before anything is assigned, so a refused address leaves all three endpoints
        // unchanged.
        if (!api->starts_with("https://"))
            return core::fail(core::ErrorCode::InvalidInput, "TERVANE_TEST_RELEASE_API is not an https address.");
        while (api->ends_with('/')) api->pop_back();
        // Stored without trailing slashes because the URL builder adds "/repos/" itself.
        endpoints.api_base = std::move(*api);
    }
    if (auto host = core::nonempty_env_var(kReleaseHostVariable, environment)) endpoints.web_host = std::move(*host);
    if (auto ca = core::nonempty_env_var(kReleaseCaVariable, environment)) endpoints.ca_file = std::move(*ca);
    return {};
}

}  // namespace tervane::desktop
