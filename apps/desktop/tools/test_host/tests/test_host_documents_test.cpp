/*
 * Checks the parts of the test host that need neither a running server nor a main loop: the
 * address and its token, the served texts and the injected failure. The documents are built from
 * one fixed address, so expected values can be derived from it, and the failure is configured
 * through an in-memory environment, leaving the process's own untouched.
 */
#include <gtest/gtest.h>

#include "test_host/host_address.hpp"
#include "test_host/injected_failure.hpp"
#include "test_host/page_documents.hpp"

namespace tervane::desktop::test_host {
namespace {

const HostAddress kAddress{.token = "0f1e2d3c-aaaa-4bbb-8ccc-123456789abc", .port = 41000};

// The upper-case row shows that case is ignored. Several unknown rows differ from a good host in
// one part: the token's last character, the port's last digit, or a port left out.
TEST(HostAddress, OnlyTheTwoHostsWithTheTokenHaveARole) {
    struct Case {
        std::string_view host;
        HostRole role;
    };
    const Case cases[] = {
        {"page-0f1e2d3c-aaaa-4bbb-8ccc-123456789abc.localhost:41000", HostRole::page},
        {"PAGE-0F1E2D3C-AAAA-4BBB-8CCC-123456789ABC.LOCALHOST:41000", HostRole::page},
        {"ipc-0f1e2d3c-aaaa-4bbb-8ccc-123456789abc.localhost:41000", HostRole::command},
        {"page-0f1e2d3c-aaaa-4bbb-8ccc-123456789abd.localhost:41000", HostRole::unknown},
        {"page-0f1e2d3c-aaaa-4bbb-8ccc-123456789abc.localhost:41001", HostRole::unknown},
        {"page-0f1e2d3c-aaaa-4bbb-8ccc-123456789abc.localhost", HostRole::unknown},
        {"127.0.0.1:41000", HostRole::unknown},
        {"localhost:41000", HostRole::unknown},
        {"", HostRole::unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(kAddress.role_of(c.host), c.role) << c.host;
}

TEST(HostAddress, TokensAreFreshAndFitAHostLabel) {
    const std::string first = new_host_token();
    EXPECT_NE(first, new_host_token());
    // A DNS label holds at most 63 characters, so the "page-" prefix leaves 58 for the token.
    EXPECT_LE(std::string("page-").size() + first.size(), 63U);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef-"), std::string::npos) << first;
}

TEST(PageDocuments, ThePolicyLetsInTheCommandOriginButNotThePage) {
    const std::string policy = page_policy(kAddress);
    const auto connect = policy.substr(policy.find("connect-src"));
    // Cut down to the one directive, so that a 'self' or an origin elsewhere in the policy cannot
    // decide the checks. With no semicolon after it, the rest of the policy is taken.
    const auto directive = connect.substr(0, connect.find(';'));
    EXPECT_NE(directive.find(kAddress.command_origin()), std::string::npos) << directive;
    EXPECT_NE(directive.find("ws://" + kAddress.command_host()), std::string::npos) << directive;
    EXPECT_EQ(directive.find("'self'"), std::string::npos) << directive;
    EXPECT_EQ(directive.find(kAddress.page_host()), std::string::npos) << directive;
}

TEST(PageDocuments, TheHostScriptLoadsBeforeThePageScripts) {
    const auto page = index_with_host_script(
        "<html><head><script type=\"module\" src=\"/assets/index.js\"></script></head><body></body></html>");
    ASSERT_TRUE(page) << page.error().message;
    const auto host = page->find(std::string("<script src=\"") + std::string(kHostScriptPath) + "\"></script>");
    ASSERT_NE(host, std::string::npos) << *page;
    EXPECT_LT(host, page->find("</head>"));
    // The original opening still sits at offset 0, so together with the check above the host
    // script lies between the page's own script and the end of the head. It still runs first,
    // because module scripts are deferred.
    EXPECT_EQ(page->find("<html><head><script type=\"module\""), 0U) << "the page's own head comes first";

    const auto headless = index_with_host_script("<html><body></body></html>");
    ASSERT_FALSE(headless);
    EXPECT_EQ(headless.error().code, core::ErrorCode::Internal);
}

TEST(PageDocuments, TheHostScriptNamesItsOriginsAndWindow) {
    const std::string script = host_script(kAddress, "main");
    // The quotation marks are part of the search, which shows that the value went in as a complete
    // string literal.
    EXPECT_NE(script.find('"' + kAddress.command_origin() + '"'), std::string::npos);
    EXPECT_NE(script.find('"' + kAddress.socket_url() + '"'), std::string::npos);
    EXPECT_NE(script.find("windowLabel: \"main\""), std::string::npos);
    // A slot left in place would be sent to the browser as an undefined name.
    for (const std::string_view slot : {"$COMMAND_ORIGIN", "$SOCKET_URL", "$WINDOW_LABEL"})
        EXPECT_EQ(script.find(slot), std::string::npos) << slot;
}

TEST(InjectedFailure, FailsTheCountedGetSettingsCallsAndNothingElse) {
    core::MapEnvironment environment;
    environment.set(std::string(kFailGetSettingsVariable), "2");
    auto failure = InjectedFailure::from_environment(environment);
    ASSERT_TRUE(failure) << failure.error().message;
    // Another command neither fails nor uses up the count: both get_settings calls that follow are
    // still rejected.
    EXPECT_FALSE(failure->take("get_app_info"));
    for (int call = 0; call < 2; ++call) {
        const auto answer = failure->take("get_settings");
        ASSERT_TRUE(answer) << call;
        EXPECT_EQ(answer->kind, Answer::Kind::reject);
        EXPECT_NE(answer->json.find("Injected failure of get_settings."), std::string::npos) << answer->json;
    }
    // The count of 2 is spent, so the third call goes through.
    EXPECT_FALSE(failure->take("get_settings"));

    auto unset = InjectedFailure::from_environment(core::MapEnvironment{});
    ASSERT_TRUE(unset);
    EXPECT_FALSE(unset->take("get_settings"));
}

TEST(InjectedFailure, RefusesAValueThatIsNotACount) {
    // The whole value must be a number: "1x" has a tail and " 1" a leading space. 99999999999 is
    // well formed but too large to be accepted.
    for (const std::string value : {"", "yes", "-1", "1x", " 1", "99999999999"}) {
        core::MapEnvironment environment;
        environment.set(std::string(kFailGetSettingsVariable), value);
        const auto failure = InjectedFailure::from_environment(environment);
        ASSERT_FALSE(failure) << value;
        EXPECT_EQ(failure.error().code, core::ErrorCode::InvalidInput) << value;
    }
}

}  // namespace
}  // namespace tervane::desktop::test_host
