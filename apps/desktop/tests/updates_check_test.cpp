// The release check against a loopback HTTPS server with a test certificate authority: each
// answer the feed can give, the transport failures, and the requests made (or not made).

#include <gtest/gtest.h>

#include <string>

#include "release_test_server.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "updates/update_check.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;

// Runs run_update_check against a local server and compares the result or error, field by field,
// with what the feed was made to answer. route() has to set the answer before check() is called,
// since the check makes its requests at once. The server's list of requests then shows what was
// sent, or that nothing was. The clock stands still, so times in the results can be compared
// exactly.
constexpr std::string_view kLatest = "/repos/o/n/releases/latest";

class UpdateCheck : public testing::StoreTest {
protected:
    UpdateCheck() : server_(root() / "server") {}

    // The certificate authority file is part of the endpoints, so a test can swap it to make the
    // same server untrusted.
    ReleaseEndpoints endpoints() const { return {server_.base(), server_.host(), server_.ca_file()}; }

    core::Result<core::UpdateCheckResult> check(std::string repository, std::string channel = "stable") const {
        UpdateSettings updates;
        updates.repository = std::move(repository);
        updates.channel = std::move(channel);
        return run_update_check(updates, endpoints(), clock_);
    }

    void route(std::string_view path, const json::Value& answer) const {
        server_.routes(json::to_compact(json::Value{{std::string(path), answer}}));
    }

    core::ManualClock clock_{1'700'000'000'000};
    // Members are built in the order of their declaration, so the folder exists before server_ is
    // given it. Moved below server_, this would come too late. The comma makes the value true
    // whatever create_directories returns.
    bool made_ = (std::filesystem::create_directories(root() / "server"), true);
    testing::ReleaseTestServer server_;
};

// Spaces after a JSON value are allowed, so the body still parses at any length. The size must be
// at least the 21 bytes of the release itself; a smaller one would wrap around in the subtraction.
std::string padded_release(std::size_t size) {
    std::string body = R"({"tag_name":"v1.4.0"})";
    body.append(size - body.size(), ' ');
    return body;
}

TEST_F(UpdateCheck, AnswersOfTheFeedMapToTheirErrors) {
    const std::string url = server_.base() + std::string(kLatest);
    // A detail of "*" stands for any text that is not empty, and an empty detail also matches an
    // error without one.
    struct Case {
        json::Value answer;
        std::string code, message, detail;
    };
    // The repeated answer is 2,097,153 bytes, one more than the cap. Of the two redirects, one
    // leads back to its own path and so never ends, and the other leaves HTTPS for plain http;
    // both count as not reachable.
    const Case cases[] = {
        {{{"status", 404}}, "NOT_FOUND", "No published GitHub releases were found for o/n.", "HTTP 404 for " + url},
        {{{"status", 403}},
         "NETWORK_UNAVAILABLE",
         "GitHub's update service is rate-limited right now. Please try again later.",
         "HTTP 403"},
        {{{"status", 429}},
         "NETWORK_UNAVAILABLE",
         "GitHub's update service is rate-limited right now. Please try again later.",
         "HTTP 429"},
        {{{"status", 500}}, "NETWORK_UNAVAILABLE", "GitHub could not answer the update check.", "HTTP 500 for " + url},
        {{{"repeat", {" ", 2'097'153}}}, "INTERNAL", "The update response from GitHub was unexpectedly large.", ""},
        {{{"hex", "7b22ff227d"}},
         "INTERNAL",
         "GitHub returned a non-UTF-8 update response.",
         "the response body is not valid UTF-8"},
        {{{"text", "{\"tag_name\":"}}, "INTERNAL", "GitHub returned an unexpected release payload.", "*"},
        {{{"status", 302}, {"location", std::string(kLatest)}},
         "NETWORK_UNAVAILABLE",
         "Could not reach GitHub for updates.",
         "*"},
        {{{"status", 302}, {"location", "http://127.0.0.1:1/x"}},
         "NETWORK_UNAVAILABLE",
         "Could not reach GitHub for updates.",
         "*"},
    };
    for (const auto& c : cases) {
        route(kLatest, c.answer);
        const auto checked = check("o/n");
        ASSERT_FALSE(checked) << json::to_compact(c.answer);
        const auto& error = checked.error();
        EXPECT_EQ(core::error_code_name(error.code), c.code) << json::to_compact(c.answer);
        EXPECT_EQ(error.message, c.message);
        if (c.detail == "*")
            EXPECT_TRUE(error.detail && !error.detail->empty()) << error.message;
        else
            EXPECT_EQ(error.detail.value_or(""), c.detail);
        // Only the network errors invite another try. A missing release, an oversized body or a
        // broken payload would not change by asking again at once.
        EXPECT_EQ(error.retryable, c.code == "NETWORK_UNAVAILABLE");
    }
}

TEST_F(UpdateCheck, ReadsAnswersUpToTheCapThroughRedirectsWithItsHeaders) {
    // The body behind the redirect is exactly 2,097,152 bytes, the largest that is accepted; one
    // byte more is refused in the test above.
    server_.routes(json::to_compact(json::Value{
        {std::string(kLatest), {{"status", 301}, {"location", "/moved"}}},
        {"/moved", {{"text", padded_release(2'097'152)}}},
    }));
    // The spaces around the setting are trimmed, and the result reports the repository as "o/n".
    const auto checked = check("  o/n ");
    ASSERT_TRUE(checked) << checked.error().message;
    EXPECT_EQ(checked->status, "update_available");
    EXPECT_EQ(checked->repository, "o/n");
    EXPECT_EQ(checked->checked_at_ms, 1'700'000'000'000u);
    ASSERT_TRUE(checked->update);
    // The release has nothing but a tag name, so its page address is put together from the host,
    // the repository and the tag.
    EXPECT_EQ(checked->update->release_url, "https://" + server_.host() + "/o/n/releases/tag/v1.4.0");

    const auto requests = server_.requests();
    // One request for the latest release and one for the redirect's target; the headers are
    // checked on the first.
    ASSERT_EQ(requests.size(), 2u);
    const json::Value first = json::parse(requests[0]).value();
    EXPECT_EQ(first["path"], std::string(kLatest));
    EXPECT_EQ(first["headers"]["User-Agent"], std::string(update_user_agent()));
    EXPECT_EQ(first["headers"]["Accept"], "application/vnd.github+json");
    EXPECT_EQ(first["headers"]["X-GitHub-Api-Version"], "2022-11-28");
    EXPECT_FALSE(first["headers"].contains("Authorization"));
}

TEST_F(UpdateCheck, BetaReadsTheFirstPageOfTheList) {
    // The route includes the query, so it matches only a request for 20 releases. The beta channel
    // takes the prerelease 2.0.0-rc.1 over the finished 1.9.0.
    route("/repos/o/n/releases?per_page=20",
          {{"text", R"([{"tag_name":"v2.0.0-rc.1","prerelease":true},{"tag_name":"v1.9.0"}])"}});
    const auto checked = check("o/n", "beta");
    ASSERT_TRUE(checked) << checked.error().message;
    ASSERT_TRUE(checked->update);
    EXPECT_EQ(checked->update->version, "2.0.0-rc.1");
    // The same address now gives a single object where a list is expected, and that is refused
    // even though its content is a valid release.
    route("/repos/o/n/releases?per_page=20", {{"text", R"({"tag_name":"v1.9.0"})"}});
    EXPECT_EQ(check("o/n", "beta").error().message, "GitHub returned an unexpected release list.");
}

TEST_F(UpdateCheck, UntrustedCertificateIsUnreachable) {
    // The answer itself would be accepted, so the certificate is the only thing that can fail
    // here.
    route(kLatest, {{"text", R"({"tag_name":"v1.4.0"})"}});
    UpdateSettings updates;
    updates.repository = "o/n";
    const auto checked = run_update_check(updates, {server_.base(), server_.host(), server_.other_ca_file()}, clock_);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message, "Could not reach GitHub for updates.");
    EXPECT_TRUE(checked.error().detail);
    // The TLS handshake fails before any HTTP is sent, so the server has recorded no request.
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(UpdateCheck, BlankOrInvalidRepositoryMakesNoRequest) {
    // A blank repository is no error: the check succeeds with the status "not_configured", an
    // empty repository and no update. A malformed one such as "o/n/x" is an error that quotes the
    // setting.
    const auto blank = check("   ");
    ASSERT_TRUE(blank);
    EXPECT_EQ(json::to_compact(*blank),
              R"({"status":"not_configured","currentVersion":"1.3.2","channel":"stable","repository":"",)"
              R"("checkedAtMs":1700000000000,"update":null})");
    const auto invalid = check("o/n/x");
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().message, "The GitHub repository setting is not valid.");
    EXPECT_EQ(invalid.error().detail, R"(updates.repository = "o/n/x")");
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace tervane::desktop
