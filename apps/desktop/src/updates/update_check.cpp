/*
 * Asks GitHub's release feed whether there is an update for the configured repository and channel.
 * The command copies the update settings, runs the whole check on the blocking pool, and only then
 * stores the outcome, logs it and saves the time. The check itself changes no state, so a failed
 * one leaves both the pending update and the last check time as they were.
 */
#include "updates/update_check.hpp"

#include <algorithm>
#include <string>

#include "settings/app_identity.hpp"
#include "settings/update_repository_rule.hpp"
#include "tervane/core/https_client.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

core::TervaneError error_with_detail(core::ErrorCode code, std::string_view message, std::string_view detail) {
    return core::with_code(core::new_tervane_error(code, message), detail);
}

// Takes the web host from the endpoints, so an override reaches the evaluation of the releases
// too.
core::ReleaseBuild this_build(const ReleaseEndpoints& endpoints) {
    return {program_version(), kOperatingSystem, kArchitecture, endpoints.web_host};
}

std::string releases_url(const ReleaseEndpoints& endpoints, std::string_view repository, bool beta) {
    return endpoints.api_base + "/repos/" + std::string(repository) +
           (beta ? "/releases?per_page=20" : "/releases/latest");
}

core::TervaneError status_error(long status, std::string_view repository, const std::string& url) {
    const std::string code = std::to_string(status);
    // GitHub also answers 404 for a repository that does not exist or is private, so the detail
    // carries the URL that was asked.
    if (status == 404) {
        return error_with_detail(core::ErrorCode::NotFound,
                                 "No published GitHub releases were found for " + std::string(repository) + ".",
                                 "HTTP 404 for " + url);
    }
    // GitHub uses both codes for its rate limits.
    if (status == 403 || status == 429) {
        return error_with_detail(core::ErrorCode::NetworkUnavailable,
                                 "GitHub's update service is rate-limited right now. Please try again later.",
                                 "HTTP " + code);
    }
    return error_with_detail(core::ErrorCode::NetworkUnavailable, "GitHub could not answer the update check.",
                             "HTTP " + code + " for " + url);
}

// The feed's body for status 200, read up to one byte past the cap.
core::Result<std::string> fetch_releases(const std::string& url, std::string_view repository,
                                         const ReleaseEndpoints& endpoints) {
    // GitHub's API refuses requests without a User-Agent.
    const core::HttpsRequest request{
        .url = url,
        .headers = {{"User-Agent", std::string(update_user_agent())},
                    {"Accept", "application/vnd.github+json"},
                    {"X-GitHub-Api-Version", "2022-11-28"}},
        .time_limit = kUpdateCheckTimeLimit,
        .max_redirects = kUpdateCheckMaxRedirects,
        .ca_file = endpoints.ca_file,
    };
    std::string body;
    bool too_large = false;
    // Only a 200 has its body accepted; any other status is reported from the head alone.
    const core::HttpsReceiver receiver{
        .on_head = [](const core::HttpsResponseHead& head) { return head.status == 200; },
        .on_body =
            [&](std::string_view piece) {
                // Cannot wrap below zero, as each append is cut to the room left and the body
                // never grows past the cap plus one. That one extra byte tells a body exactly at
                // the cap, which passes, from a longer one. With a cap of 10 and 8 bytes held, a
                // piece of 6 has room for 3, which makes 11 and stops the read.
                const std::size_t room = kReleaseBodyMaxBytes + 1 - body.size();
                body.append(piece.substr(0, room));
                too_large = body.size() > kReleaseBodyMaxBytes;
                return !too_large;
            },
    };
    const core::HttpsOutcome outcome = core::https_get(request, receiver);
    // The order of these checks matters: refusing a body or stopping at the cap may itself leave a
    // failure in the outcome, so the status and the size are looked at before the general read
    // error.
    if (!outcome.head)
        return core::fail(error_with_detail(core::ErrorCode::NetworkUnavailable, "Could not reach GitHub for updates.",
                                            outcome.failure.value_or("no response")));
    if (outcome.head->status != 200) return core::fail(status_error(outcome.head->status, repository, url));
    if (too_large)
        return core::fail(core::ErrorCode::Internal, "The update response from GitHub was unexpectedly large.");
    if (outcome.failure)
        return core::fail(error_with_detail(core::ErrorCode::NetworkUnavailable,
                                            "The update response could not be read.", *outcome.failure));
    return body;
}

void record_check_time(SettingsStore& settings, std::uint64_t checked_at_ms) {
    // Changes one field of the settings as they are now, not of the copy taken before the check,
    // so an edit made during the network work is kept. A failed write is only logged, because the
    // check itself succeeded.
    auto written = settings.write([&](Settings current) -> core::Result<Settings> {
        current.updates.last_checked_ms = static_cast<std::int64_t>(checked_at_ms);
        return current;
    });
    if (!written)
        core::log_warn(kUpdatesLogTarget, "could not persist the last update check time",
                       {core::log_field("error", written.error().message)});
}

void log_outcome(const core::UpdateCheckResult& result) {
    if (result.update) {
        core::log_info(
            kUpdatesLogTarget, "update available on GitHub",
            {core::log_field("current", result.current_version), core::log_field("available", result.update->version),
             core::log_field("repository", result.repository), core::log_field("channel", result.channel)});
        // One line per check: an available update replaces the general "finished" line.
        return;
    }
    core::log_info(kUpdatesLogTarget, "update check finished",
                   {core::log_field("status", result.status), core::log_field("repository", result.repository),
                    core::log_field("channel", result.channel)});
}

}  // namespace

// The string is static because the caller gets only a view of it; it is built once, on the first
// call.
std::string_view update_user_agent() {
    static const std::string agent = std::string(kProductName) + "/" + std::string(program_version());
    return agent;
}

core::Result<core::UpdateCheckResult> run_update_check(const UpdateSettings& updates, const ReleaseEndpoints& endpoints,
                                                       const core::Clock& clock) {
    // A clock set before 1970 counts as 0; cast directly, -1 would become 18446744073709551615.
    // The time is that of the start of the check, not of the answer.
    const auto checked_at_ms = static_cast<std::uint64_t>(std::max<std::int64_t>(clock.now_epoch_ms(), 0));
    const std::string repository(core::trim_blanks(updates.repository));
    // A blank setting is a normal result, not an error, and nothing is sent. The command therefore
    // still clears the pending update and records the time.
    if (repository.empty()) {
        return core::UpdateCheckResult{.status = std::string(core::kNotConfigured),
                                       .current_version = std::string(program_version()),
                                       .channel = updates.channel,
                                       .repository = {},
                                       .checked_at_ms = checked_at_ms,
                                       .update = std::nullopt};
    }
    // Must come before the URL is built, since the name goes into its path as it stands. The
    // detail quotes the value as JSON, which keeps odd characters visible.
    if (!is_valid_update_repository(repository))
        return core::fail(error_with_detail(core::ErrorCode::InvalidInput,
                                            "The GitHub repository setting is not valid.",
                                            "updates.repository = " + core::json::to_compact(repository)));
    const bool beta = core::is_beta_channel(updates.channel);
    const std::string url = releases_url(endpoints, repository, beta);
    TRY(const std::string body, fetch_releases(url, repository, endpoints));
    // Tested ahead of the parser, so a wrong encoding gets its own message.
    if (!core::is_valid_utf8(body))
        return core::fail(error_with_detail(core::ErrorCode::Internal, "GitHub returned a non-UTF-8 update response.",
                                            "the response body is not valid UTF-8"));
    TRY(const auto releases, core::parse_release_payload(body, beta));
    return core::evaluate_releases(updates.channel, releases, repository, checked_at_ms, this_build(endpoints));
}

CommandTask<core::Result<core::UpdateCheckResult>> check_for_update(CommandContext& context, SettingsStore& settings,
                                                                    PendingUpdateSlot& pending,
                                                                    ReleaseEndpoints& endpoints,
                                                                    const core::Clock& clock) {
    // A copy, so the check works with one repository and channel throughout even if the settings
    // change meanwhile.
    const UpdateSettings updates = settings.snapshot().updates;
    auto checked = co_await context.blocking("The update check",
                                             [&] { return run_update_check(updates, endpoints, clock); });
    // Leaves before the stores are touched, so an update found earlier can still be downloaded
    // after a failed check.
    if (!checked) co_return checked;
    // A check that finds no update empties the record, so the download cannot pick up an older
    // choice. The values are copied because `checked` is still logged and returned.
    store_pending_update(pending, checked->repository, checked->update);
    log_outcome(*checked);
    record_check_time(settings, checked->checked_at_ms);
    co_return checked;
}

}  // namespace tervane::desktop
