/*
 * Checks two stages of the release feed: parsing a JSON payload, and choosing an update from a
 * list of releases. The choosing tests build GithubRelease values by hand and pass them to
 * evaluate_releases(), so they do not depend on the parser. chosen_tag() reduces a result to one
 * tag for the table of cases, while the second test looks at the complete record and its JSON
 * form. The expected updates are measured against the version in kBuild.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/core/release_feed.hpp"

namespace tervane::core {
namespace {

// The version here is the threshold for the tables below: 1.3.2 itself gives no update, while
// 1.3.2+build.5 does. Changing it changes which tags are expected.
constexpr ReleaseBuild kBuild{"1.3.2", "linux", "x86_64", "github.com"};

GithubRelease release(std::string tag, bool prerelease = false) {
    GithubRelease r;
    r.tag_name = std::move(tag);
    r.prerelease = prerelease;
    return r;
}

// An error also ends up as "(none)", but the expectation has already failed by then, so an error
// cannot pass for a case that expects no update. The streamed error() is read only when that
// expectation fails.
std::string chosen_tag(std::string_view channel, const std::vector<GithubRelease>& releases) {
    auto result = evaluate_releases(channel, releases, "o/n", 7, kBuild);
    EXPECT_TRUE(result) << result.error().message;
    if (!result || !result->update) return "(none)";
    return result->update->tag;
}

TEST(ReleaseFeed, ChoosesTheNewestUsableReleaseAboveTheRunningVersion) {
    struct Case {
        std::string_view channel;
        std::vector<GithubRelease> releases;
        std::string tag;
    };
    // The draft carries the highest version of the table, so the case that expects v1.4.0 beside
    // it shows that drafts are skipped and not merely outranked.
    GithubRelease draft = release("v9.0.0");
    draft.draft = true;
    // The chosen tag comes back trimmed but keeps its prefix. One v or V is accepted before the
    // version, two are not, and 1.4 lacks its third number. Of the equal versions v1.4.0 and 1.4.0
    // the second listed is expected. Build metadata lifts 1.3.2+build.5 above 1.3.2, while
    // 1.3.2-rc.1 ranks below it. Channel names are case-sensitive: "Beta" does not let a
    // pre-release through.
    const Case cases[] = {
        {"stable", {release("v1.4.0")}, "v1.4.0"},
        {"stable", {release("V1.4.0")}, "V1.4.0"},
        {"stable", {release("  1.4.0 ")}, "1.4.0"},
        {"stable", {release("vv1.4.0")}, "(none)"},
        {"stable", {release("1.4")}, "(none)"},
        {"stable", {release("v1.4.0"), release("1.4.0")}, "1.4.0"},
        {"stable", {release("1.3.2+build.5")}, "1.3.2+build.5"},
        {"stable", {release("1.3.2-rc.1")}, "(none)"},
        {"stable", {release("1.3.2")}, "(none)"},
        {"stable", {release("1.4.0-beta.1", true)}, "(none)"},
        {"beta", {release("1.4.0-beta.1", true)}, "1.4.0-beta.1"},
        {"Beta", {release("1.4.0-beta.1", true)}, "(none)"},
        {"beta", {release("v1.5.0-rc.1", true), release("v1.4.0"), release("v1.3.0")}, "v1.5.0-rc.1"},
        {"beta", {draft, release("v1.4.0")}, "v1.4.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(chosen_tag(c.channel, c.releases), c.tag) << c.channel;
}

TEST(ReleaseFeed, BuildsTheUpdateRecordWithItsDefaultsAndChosenAsset) {
    // The name and notes stay unset, so the record has to fall back to a name made from the
    // version, "Tervane 1.4.0", and to empty notes.
    GithubRelease r = release(" v1.4.0 ");
    r.html_url = "http://github.com/o/n/releases/tag/v1.4.0";
    // The b package is listed before the a package, so that choosing by name gives a different
    // answer from choosing by list order. The entry with a blank name must be dropped.
    r.assets = {{"notes.zip", "https://github.com/o/n/releases/download/v1.4.0/notes.zip", std::nullopt, 10},
                {"b_amd64.deb", "https://github.com/o/n/releases/download/v1.4.0/b_amd64.deb",
                 "sha256:" + std::string(64, 'F'), 20},
                {"a_amd64.deb", "https://github.com/o/n/releases/download/v1.4.0/a_amd64.deb", std::nullopt, 30},
                {"  ", "https://github.com/o/n/releases/download/v1.4.0/x", std::nullopt, 1}};
    const auto result = evaluate_releases("stable", {r}, "o/n", 42, kBuild);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, kUpdateAvailable);
    ASSERT_TRUE(result->update);
    const AvailableUpdate& update = *result->update;
    EXPECT_EQ(update.version, "1.4.0");
    EXPECT_EQ(update.name, "Tervane 1.4.0");
    EXPECT_EQ(update.notes, "");
    // The page link was given with http, and the record must carry https.
    EXPECT_EQ(update.release_url, "https://github.com/o/n/releases/tag/v1.4.0");
    ASSERT_TRUE(update.asset);
    // Equal scores are decided by name.
    EXPECT_EQ(update.asset->name, "a_amd64.deb");
    // Four assets went in and the blank-named one is gone. The others keep their list order, so
    // index 0 is the zip, 1 the b package and 2 the a package.
    ASSERT_EQ(update.assets.size(), 3u);
    EXPECT_EQ(update.assets[0].kind, InstallerKind::other);
    // The digest loses its "sha256:" prefix and is lower-cased.
    EXPECT_EQ(update.assets[1].sha256, std::string(64, 'f'));
    // A tied score is not enough to be recommended; the flag goes to the asset that was chosen.
    EXPECT_FALSE(update.assets[1].recommended);
    EXPECT_TRUE(update.assets[2].recommended);
    // 92 is the exact length of the expected literal, so a change to that text needs a new count.
    EXPECT_EQ(json::to_compact(*result).substr(0, 92),
              R"({"status":"update_available","currentVersion":"1.3.2","channel":"stable","repository":"o/n",)");

    // A release without a fitting installer is still reported as an update: the zip stays in the
    // list, but no asset is chosen.
    GithubRelease zip_only = release("v1.4.0");
    zip_only.assets = {{"app.zip", "https://github.com/o/n/releases/download/v1.4.0/app.zip", std::nullopt, 1}};
    const auto no_asset = evaluate_releases("stable", {zip_only}, "o/n", 42, kBuild);
    ASSERT_TRUE(no_asset && no_asset->update);
    EXPECT_FALSE(no_asset->update->asset);
    EXPECT_EQ(no_asset->update->assets.size(), 1u);
    // An empty release list is a success and not an error. The time argument, 42, comes out as
    // checkedAtMs, and update is written as null instead of being left out.
    EXPECT_EQ(json::to_compact(*evaluate_releases("stable", {}, "o/n", 42, kBuild)),
              R"({"status":"up_to_date","currentVersion":"1.3.2","channel":"stable","repository":"o/n",)"
              R"("checkedAtMs":42,"update":null})");
}

TEST(ReleaseFeed, PayloadRefusesRepeatsAndWrongTypesButTakesNullAsAbsent) {
    struct Case {
        std::string_view body;
        bool beta;
        bool valid;
    };
    // The beta flag sets the expected shape: a list when true, a single object when false, so an
    // otherwise good object is refused for beta. Unknown keys are ignored. A null name or body
    // counts as absent, but a null tag_name is refused. Repeated keys are refused inside a nested
    // asset too.
    constexpr Case cases[] = {
        {R"({"tag_name":"v1.4.0","name":null,"body":null,"extra":[1]})", false, true},
        {R"({"tag_name":"v1.4.0","tag_name":"v1.5.0"})", false, false},
        {R"({"tag_name":1})", false, false},
        {R"({"tag_name":null})", false, false},
        {R"({"assets":[{"size":-1}]})", false, false},
        {R"({"prerelease":"yes"})", false, false},
        {R"({} x)", false, false},
        {R"([{"tag_name":"v1.4.0"}])", true, true},
        {R"({"tag_name":"v1.4.0"})", true, false},
        {R"([{"assets":[{"name":"a","name":"b"}]}])", true, false},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_release_payload(c.body, c.beta);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.body;
        if (!parsed) {
            // The message depends on the expected shape alone; what exactly was wrong goes into
            // detail, which must be present.
            EXPECT_EQ(parsed.error().message, c.beta ? "GitHub returned an unexpected release list."
                                                     : "GitHub returned an unexpected release payload.");
            EXPECT_TRUE(parsed.error().detail) << c.body;
        }
    }
}

}  // namespace
}  // namespace tervane::core
