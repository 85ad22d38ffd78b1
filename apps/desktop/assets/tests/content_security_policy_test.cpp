/*
 * Pins the exact text of the default policy and checks how extend_policy_directive adds sources,
 * on short policies and then on the real one.
 */
#include "tervane/assets/content_security_policy.hpp"

#include <gtest/gtest.h>

namespace tervane::assets {
namespace {

TEST(ContentSecurityPolicy, DirectivesInOrderWithoutSelfForConnections) {
    // The whole string is compared, so a directive that is changed, moved or dropped fails here
    // until this copy changes too.
    EXPECT_EQ(kContentSecurityPolicy,
              "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
              "img-src 'self' asset: http://asset.localhost data: blob:; font-src 'self' data:; "
              "media-src 'self' asset: http://asset.localhost blob:; connect-src ipc: http://ipc.localhost; "
              "frame-src 'none'; object-src 'none'; base-uri 'self'; form-action 'none'");
}

TEST(ContentSecurityPolicy, ExtendsOneDirective) {
    struct Case {
        std::string_view policy, directive, sources, expected;
    };
    // The first two cases extend the last and the first directive. The final one has empty
    // sources, which must not add a bare connect-src.
    constexpr Case cases[] = {
        {"default-src 'self'; connect-src ipc:", "connect-src", "http://127.0.0.1:4100",
         "default-src 'self'; connect-src ipc: http://127.0.0.1:4100"},
        {"script-src 'self'; img-src data:", "script-src", "'sha256-abc='",
         "script-src 'self' 'sha256-abc='; img-src data:"},
        // A directive whose name only begins like the one asked for is left alone.
        {"script-src-elem 'self'", "script-src", "'sha256-x='", "script-src-elem 'self'; script-src 'sha256-x='"},
        {"default-src 'self'", "connect-src", "", "default-src 'self'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extend_policy_directive(c.policy, c.directive, c.sources), c.expected) << c.policy;
    }
    // The expected text runs on into frame-src, which shows that the source landed inside
    // connect-src with the separator kept after it.
    const std::string extended = extend_policy_directive(kContentSecurityPolicy, "connect-src", "ws://127.0.0.1:1");
    EXPECT_NE(extended.find("connect-src ipc: http://ipc.localhost ws://127.0.0.1:1; frame-src 'none'"),
              std::string::npos);
}

}  // namespace
}  // namespace tervane::assets
