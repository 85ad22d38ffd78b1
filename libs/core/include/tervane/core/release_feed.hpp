#pragma once
// What a release feed answers and what the program makes of it: the releases as the feed sends
// them, the newest one above the running version on the chosen channel, and the update record
// with the installer chosen for this build.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/release_assets.hpp"
#include "tervane/core/semver.hpp"

namespace tervane::core {

struct GithubRelease {
    std::string tag_name;
    std::optional<std::string> name;
    std::optional<std::string> body;
    std::optional<std::string> html_url;
    std::vector<GithubAsset> assets;
    std::optional<std::string> published_at;
    bool prerelease = false;
    bool draft = false;
    bool operator==(const GithubRelease&) const = default;
};

struct UpdateAsset {
    std::string name;
    std::string url;
    std::uint64_t size_bytes = 0;
    std::optional<std::string> sha256;
    InstallerKind kind = InstallerKind::other;
    bool recommended = false;
    bool operator==(const UpdateAsset&) const = default;
};

struct AvailableUpdate {
    std::string version;
    std::string tag;
    std::string name;
    std::string notes;
    std::string release_url;
    std::optional<std::string> published_at;
    bool prerelease = false;
    std::optional<UpdateAsset> asset;
    std::vector<UpdateAsset> assets;
    bool operator==(const AvailableUpdate&) const = default;
};

inline constexpr std::string_view kUpdateAvailable = "update_available";
inline constexpr std::string_view kUpToDate = "up_to_date";
inline constexpr std::string_view kNotConfigured = "not_configured";

struct UpdateCheckResult {
    std::string status;
    std::string current_version;
    std::string channel;
    std::string repository;
    std::uint64_t checked_at_ms = 0;
    std::optional<AvailableUpdate> update;
    bool operator==(const UpdateCheckResult&) const = default;
};

// What the build is: the running version, its platform, and the web host of release pages.
struct ReleaseBuild {
    std::string_view version;
    std::string_view os;
    std::string_view arch;
    std::string_view release_web_host;
};

// Exactly "beta" reads the list of releases; every other channel only the latest release.
bool is_beta_channel(std::string_view channel);

// The feed's answer: a list of releases on the beta channel, one release otherwise (as a list of
// one). A key given twice or a value of the wrong type refuses the whole payload; the error is
// INTERNAL with the reader's text as detail.
Result<std::vector<GithubRelease>> parse_release_payload(std::string_view body, bool beta);

struct ReleaseCandidate {
    SemVer version;
    const GithubRelease* release = nullptr;
};

// The tag trimmed, without one leading "v" (or else "V"), as a version; nothing when it is not one.
std::optional<ReleaseCandidate> release_tag_version(const GithubRelease& release);

// Every asset with a name, in the release's order; `recommended` marks the chosen one.
std::vector<UpdateAsset> build_update_assets(const std::vector<GithubAsset>& assets,
                                             const std::optional<UpdateAsset>& chosen);

// The newest usable release above the running version, or up to date.
Result<UpdateCheckResult> evaluate_releases(std::string_view channel, const std::vector<GithubRelease>& releases,
                                            std::string_view repository, std::uint64_t checked_at_ms,
                                            const ReleaseBuild& build);

}  // namespace tervane::core

namespace tervane::core::json {

template <>
struct Fields<GithubRelease> {
    using T = GithubRelease;
    static constexpr std::string_view name = "GithubRelease";
    static constexpr auto list = std::tuple{
        field("tag_name", &T::tag_name),     field("name", &T::name),     field("body", &T::body),
        field("html_url", &T::html_url),     field("assets", &T::assets), field("published_at", &T::published_at),
        field("prerelease", &T::prerelease), field("draft", &T::draft),
    };
};
extern template struct Codec<GithubRelease>;

template <>
struct Fields<UpdateAsset> {
    using T = UpdateAsset;
    static constexpr std::string_view name = "UpdateAsset";
    static constexpr auto list = std::tuple{
        field("name", &T::name),     field("url", &T::url),   field("sizeBytes", &T::size_bytes),
        field("sha256", &T::sha256), field("kind", &T::kind), field("recommended", &T::recommended),
    };
};
extern template struct Codec<UpdateAsset>;

template <>
struct Fields<AvailableUpdate> {
    using T = AvailableUpdate;
    static constexpr std::string_view name = "AvailableUpdate";
    static constexpr auto list = std::tuple{
        field("version", &T::version),
        field("tag", &T::tag),
        field("name", &T::name),
        field("notes", &T::notes),
        field("releaseUrl", &T::release_url),
        field("publishedAt", &T::published_at),
        field("prerelease", &T::prerelease),
        field("asset", &T::asset),
        field("assets", &T::assets),
    };
};
extern template struct Codec<AvailableUpdate>;

template <>
struct Fields<UpdateCheckResult> {
    using T = UpdateCheckResult;
    static constexpr std::string_view name = "UpdateCheckResult";
    static constexpr auto list = std::tuple{
        field("status", &T::status),
        field("currentVersion", &T::current_version),
        field("channel", &T::channel),
        field("repository", &T::repository),
        field("checkedAtMs", &T::checked_at_ms),
        field("update", &T::update),
    };
};
extern template struct Codec<UpdateCheckResult>;

}  // namespace tervane::core::json
