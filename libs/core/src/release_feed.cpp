#include "tervane/core/release_feed.hpp"

#include <algorithm>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/text_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core::json {
template struct Codec<GithubRelease>;
template struct Codec<UpdateAsset>;
template struct Codec<AvailableUpdate>;
template struct Codec<UpdateCheckResult>;
}  // namespace tervane::core::json

namespace tervane::core {
namespace {

UpdateAsset update_asset_of(const AssetCandidate& candidate) {
    return {.name = candidate.name,
            .url = candidate.url,
            .size_bytes = candidate.size_bytes,
            .sha256 = candidate.sha256,
            .kind = candidate.kind,
            .recommended = true};
}

std::optional<UpdateAsset> choose_asset(const GithubRelease& release, const ReleaseBuild& build) {
    std::vector<AssetCandidate> accepted;
    for (const auto& asset : release.assets)
        if (auto candidate = score_release_asset(build.os, build.arch, asset))
            accepted.push_back(std::move(*candidate));
    if (accepted.empty()) return std::nullopt;
    const auto best = std::min_element(accepted.begin(), accepted.end(), [](const auto& a, const auto& b) {
        return a.score != b.score ? a.score > b.score : a.name < b.name;
    });
    return update_asset_of(*best);
}

AvailableUpdate available_update(const ReleaseCandidate& chosen, std::string_view repository,
                                 const ReleaseBuild& build) {
    const GithubRelease& release = *chosen.release;
    AvailableUpdate update;
    update.version = semver_text(chosen.version);
    update.tag = std::string(trim_blanks(release.tag_name));
    const std::string_view name = release.name ? trim_blanks(*release.name) : std::string_view();
    update.name = name.empty() ? "Tervane " + update.version : std::string(name);
    update.notes = release.body.value_or("");
    if (release.html_url && release.html_url->starts_with("https://"))
        update.release_url = *release.html_url;
    else
        update.release_url = "https://" + std::string(build.release_web_host) + "/" + std::string(repository) +
                             "/releases/tag/" + update.tag;
    update.published_at = release.published_at;
    update.prerelease = release.prerelease;
    update.asset = choose_asset(release, build);
    update.assets = build_update_assets(release.assets, update.asset);
    return update;
}

}  // namespace

bool is_beta_channel(std::string_view channel) { return channel == "beta"; }

Result<std::vector<GithubRelease>> parse_release_payload(std::string_view body, bool beta) {
    const json::ParseOptions options{.refuse_duplicate_keys = true};
    if (beta) {
        auto list = json::read_text<std::vector<GithubRelease>>(body, options);
        if (!list)
            return fail(with_code(new_tervane_error(ErrorCode::Internal, "GitHub returned an unexpected release list."),
                                  list.error()));
        return std::move(list).value();
    }
    auto one = json::read_text<GithubRelease>(body, options);
    if (!one)
        return fail(with_code(new_tervane_error(ErrorCode::Internal, "GitHub returned an unexpected release payload."),
                              one.error()));
    return std::vector<GithubRelease>{std::move(one).value()};
}

std::optional<ReleaseCandidate> release_tag_version(const GithubRelease& release) {
    std::string_view tag = trim_blanks(release.tag_name);
    if (tag.starts_with('v') || tag.starts_with('V')) tag.remove_prefix(1);
    auto version = parse_semver(tag);
    if (!version) return std::nullopt;
    return ReleaseCandidate{std::move(version).value(), &release};
}

std::vector<UpdateAsset> build_update_assets(const std::vector<GithubAsset>& assets,
                                             const std::optional<UpdateAsset>& chosen) {
    std::vector<UpdateAsset> built;
    for (const auto& asset : assets) {
        if (is_blank(asset.name)) continue;
        built.push_back(
            {.name = asset.name,
             .url = asset.browser_download_url,
             .size_bytes = asset.size,
             .sha256 = parse_sha256_digest(asset.digest),
             .kind = installer_kind_from_name(asset.name),
             .recommended = chosen && chosen->name == asset.name && chosen->url == asset.browser_download_url});
    }
    return built;
}

Result<UpdateCheckResult> evaluate_releases(std::string_view channel, const std::vector<GithubRelease>& releases,
                                            std::string_view repository, std::uint64_t checked_at_ms,
                                            const ReleaseBuild& build) {
    auto running = parse_semver(build.version);
    if (!running)
        return fail(with_code(new_tervane_error(ErrorCode::Internal, "The running app version is not valid SemVer."),
                              running.error()));
    const bool beta = is_beta_channel(channel);
    std::vector<ReleaseCandidate> candidates;
    for (const auto& release : releases) {
        if (release.draft || (release.prerelease && !beta)) continue;
        if (auto candidate = release_tag_version(release)) candidates.push_back(std::move(*candidate));
    }
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        if (const auto order = a.version <=> b.version; order != 0) return order > 0;
        return a.release->tag_name < b.release->tag_name;
    });
    UpdateCheckResult result{.status = std::string(kUpToDate),
                             .current_version = std::string(build.version),
                             .channel = std::string(channel),
                             .repository = std::string(repository),
                             .checked_at_ms = checked_at_ms,
                             .update = std::nullopt};
    const auto newer = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const auto& candidate) { return candidate.version > *running; });
    if (newer == candidates.end()) return result;
    result.status = std::string(kUpdateAvailable);
    result.update = available_update(*newer, repository, build);
    return result;
}

}  // namespace tervane::core
