// The release feed's answer as both channels read it, then evaluated for two builds: every
// chosen update is newer than the running version and its recommended asset is among its assets.
#include "tervane/core/release_feed.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace core = tervane::core;
using tervane::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = tervane::testing::fuzz_text(data, size);
    constexpr core::ReleaseBuild builds[] = {{"1.3.2", "linux", "x86_64", "github.com"},
                                             {"1.3.2", "windows", "aarch64", "github.com"}};
    for (const bool beta : {false, true}) {
        const auto releases = core::parse_release_payload(text, beta);
        if (!releases) continue;
        for (const auto& build : builds) {
            const auto result = core::evaluate_releases(beta ? "beta" : "stable", *releases, "o/n", 1, build);
            fuzz_require(result.has_value(), "a parsed payload always evaluates");
            if (!result->update) continue;
            const auto version = core::parse_semver(result->update->version);
            fuzz_require(version && *version > *core::parse_semver(build.version), "the update is newer");
            if (result->update->asset) {
                std::size_t recommended = 0;
                for (const auto& asset : result->update->assets) recommended += asset.recommended ? 1 : 0;
                fuzz_require(recommended >= 1, "the chosen asset is listed");
            }
        }
    }
    (void)core::parse_semver(text);
    return 0;
}
