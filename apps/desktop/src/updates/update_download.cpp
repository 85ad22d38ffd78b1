/*
 * Fetches the installer of the pending release into a folder named after its version.
 * `download_update` gathers the inputs and runs `download_pending_update` on the blocking pool,
 * which works in fixed stages: checks that need no request, the transfer into a part file, the
 * verdict on how it ended, the digest comparison and the rename. The HTTP callbacks share one
 * `Streamed` record with the later stages; it carries the reason for a stop, the byte count and
 * the digest. Progress events leave from those same callbacks, and the two closing phases follow
 * only after the rename.
 */
#include "updates/update_download.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "settings/update_repository_rule.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/https_client.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/regular_file.hpp"
#include "tervane/core/release_assets.hpp"
#include "tervane/core/text_rules.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/transfer/digest.hpp"
#include "updates/update_check.hpp"

namespace tervane::core::json {
// The header declares both codecs `extern template`, which keeps other files from instantiating
// them; the definitions they link against come from here.
template struct Codec<desktop::DownloadedUpdate>;
template struct Codec<desktop::UpdateDownloadProgress>;
}  // namespace tervane::core::json

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

core::Unexpected<core::TervaneError> invalid(std::string_view message) {
    return core::fail(core::ErrorCode::InvalidInput, message);
}

core::TervaneError error_with_detail(core::ErrorCode code, std::string_view message, std::string_view detail) {
    return core::with_code(core::new_tervane_error(code, message), detail);
}

// Whole percent, rounded down: 199 of 200 gives 99, and 300 of 200 is capped to 100. An unknown or
// zero total gives none, which also avoids the division by zero. Received counts stay within
// kUpdateMaxBytes here, so the multiplication by 100 fits easily into 64 bits.
std::optional<std::uint64_t> percent_of(std::uint64_t received, std::optional<std::uint64_t> total) {
    if (!total || *total == 0) return std::nullopt;
    return std::min(received, *total) * 100 / *total;
}

// The "downloading" events, at most one per interval except the first and the last.
class ProgressReporter {
public:
    ProgressReporter(const DownloadInputs& inputs, std::string file_name)
        : sink_(inputs.progress), clock_(inputs.clock), file_name_(std::move(file_name)) {}

    // Called by the head callback once the part file is open, so a download refused before that
    // sends no event. The time kept here is what the first `report` measures its interval against.
    void start(std::optional<std::uint64_t> total) {
        total_ = total;
        last_ms_ = clock_.now_epoch_ms();
        send(0, total_, "downloading");
    }
    // With the last event at 1,000 ms, a piece at 1,050 is dropped and one at 1,120 is sent, since
    // 120 is not below the interval. Reaching the total is reported without waiting. When the
    // total is unknown nothing counts as complete, and the interval alone decides.
    void report(std::uint64_t received) {
        const bool complete = total_ && received >= *total_;
        const std::int64_t now = clock_.now_epoch_ms();
        if (received != 0 && !complete && now - last_ms_ < kProgressIntervalMs) return;
        last_ms_ = now;
        send(received, total_, "downloading");
    }
    // Runs after the rename has succeeded, so "ready" reaches the sink only when the file stands
    // under its final name. The received count also serves as the total, which makes the
    // percentage 100 even if no size was known during the transfer; an empty file has none.
    void finish(std::uint64_t received) {
        for (const char* phase : {"verifying", "ready"}) send(received, received, phase);
    }

private:
    void send(std::uint64_t received, std::optional<std::uint64_t> total, std::string_view phase) {
        // An empty std::function throws when called, so inputs without a sink simply get no
        // events.
        if (!sink_) return;
        sink_({received, total, percent_of(received, total), file_name_, std::string(phase)});
    }

    // Refers into the DownloadInputs given to the constructor, which therefore have to outlive the
    // reporter.
    const ProgressSink& sink_;
    const core::Clock& clock_;
    std::string file_name_;
    std::optional<std::uint64_t> total_;
    std::int64_t last_ms_ = 0;
};

// What `checked_asset` hands on: own copies, so a pending update replaced during the transfer does
// not change what is being fetched. `file_name` is the name after the file name rule, and `sha256`
// is not blank but keeps the letter case of the release.
struct CheckedAsset {
    core::AvailableUpdate update;
    core::UpdateAsset asset;
    std::string file_name;
    std::string sha256;
};

core::Result<void> check_asset_url(std::string_view url, std::string_view repository,
                                   const ReleaseEndpoints& endpoints) {
    // Host and repository are compared without regard to case, so both sides are lowered. The
    // slash after the repository matters: for owner/app, a URL under owner/app-old does not match.
    const std::string prefix = "https://" + core::ascii_lower(endpoints.web_host) + "/" +
                               core::ascii_lower(repository) + "/releases/download/";
    const std::string lower = core::ascii_lower(url);
    if (!lower.starts_with(prefix))
        return invalid("Update downloads must be HTTPS GitHub release assets for the configured repository.");
    // Lowering ASCII keeps the length, so the prefix size is a valid position in `lower`. After
    // the prefix a tag and another slash must follow: "v1.2.0/app.deb" passes, "v1.2.0" alone does
    // not.
    if (lower.find('/', prefix.size()) == std::string::npos)
        return invalid("The update asset URL is missing the file name.");
    if (core::contains_unicode_white_space(url) || core::has_control_char(url))
        return invalid("The update asset URL contains invalid characters.");
    return {};
}

// Every check that needs no request, in order.
core::Result<CheckedAsset> checked_asset(const DownloadInputs& inputs) {
    const std::string repository(core::trim_blanks(inputs.repository_setting));
    const PendingUpdate pending = inputs.pending.snapshot();
    // The pending update belongs to the repository it was found in. If the setting was changed
    // since that check, the two names differ and the user has to check again.
    if (!pending.update || pending.repository != repository)
        return invalid("No update is ready to download. Check for updates again.");
    const core::AvailableUpdate& update = *pending.update;
    if (!update.asset)
        return core::fail(error_with_detail(
            core::ErrorCode::InvalidInput, "This release has no installer asset for this platform.",
            "Release " + update.version + " did not publish a matching MSIX/MSI/AppImage/deb/rpm asset."));
    if (repository.empty() || !is_valid_update_repository(repository))
        return invalid("The GitHub repository setting is not valid.");
    const core::UpdateAsset& asset = *update.asset;
    TRY_VOID(check_asset_url(asset.url, repository, inputs.endpoints));
    auto file_name = core::safe_asset_file_name(asset.name);
    if (!file_name) return invalid("The release asset name is not a safe file name.");
    if (!core::is_supported_installer_name(*file_name))
        return invalid("The release asset is not a supported installer format.");
    // Nothing else vouches for the file: a release that states no digest cannot be installed
    // safely, so it is not fetched at all.
    if (!asset.sha256 || core::is_blank(*asset.sha256))
        return invalid("This release did not publish a SHA-256 digest for its installer, so it cannot be verified.");
    return CheckedAsset{update, asset, std::move(*file_name), *asset.sha256};
}

// The transfer into the part file, with what ended it.
struct Streamed {
    core::HttpsOutcome outcome;
    std::optional<core::TervaneError> refused;  // our own reason for stopping
    std::uint64_t received = 0;
    std::optional<std::uint64_t> expected;
    std::string sha256;
    bool created = false;
};

// Does not judge the result itself: a callback that returns false stops the transfer, and
// `refused` says why if the reason is ours. The callbacks capture locals by reference, which holds
// because `https_get` is finished with them before this function returns.
Streamed stream_to_part(const CheckedAsset& checked, const fs::path& part, const DownloadInputs& inputs,
                        ProgressReporter& progress) {
    Streamed streamed;
    core::UniqueFd file;
    transfer::Sha256Stream digest;
    const core::HttpsRequest request{
        .url = checked.asset.url,
        .headers = {{"User-Agent", std::string(update_user_agent())}},
        .time_limit = kUpdateDownloadTimeLimit,
        .max_redirects = kUpdateDownloadMaxRedirects,
        .ca_file = inputs.endpoints.ca_file,
    };
    const core::HttpsReceiver receiver{
        .on_head =
            [&](const core::HttpsResponseHead& head) {
                // No `refused` is set here; `transfer_failure` reads the status from the outcome
                // and names it in the error.
                if (head.status != 200) return false;
                // The size stated by the release wins over the server's header; 0 there means it
                // is not known.
                if (checked.asset.size_bytes != 0)
                    streamed.expected = checked.asset.size_bytes;
                else if (auto length = head.header("content-length"))
                    streamed.expected = parse_content_length(*length);
                // A stated size of zero is treated as unknown; otherwise the first byte received
                // would already exceed it.
                if (streamed.expected == 0u) streamed.expected.reset();
                // Tested before the file is opened, so an oversized download leaves nothing on
                // disk. Exactly 536,870,912 bytes are still accepted, one more is refused.
                if (streamed.expected && *streamed.expected > kUpdateMaxBytes) {
                    streamed.refused = error_with_detail(
                        core::ErrorCode::InvalidInput, "The update file is larger than the allowed limit.",
                        std::to_string(*streamed.expected) + " bytes > " + std::to_string(kUpdateMaxBytes) + " bytes");
                    return false;
                }
                auto opened = core::open_regular_file(part, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (!opened) {
                    streamed.refused = std::move(opened).error();
                    return false;
                }
                file = std::move(opened).value();
                // From here on a failure leaves a part file behind, and this flag tells the caller
                // to remove it.
                streamed.created = true;
                progress.start(streamed.expected);
                return true;
            },
        .on_body =
            [&](std::string_view piece) {
                // Counted before writing, so the piece that goes too far is never written: with
                // 1,000 expected and 900 received, a piece of 200 makes 1,100 and stops the
                // transfer. The fixed limit also holds when no size is known.
                streamed.received += piece.size();
                if (streamed.received > kUpdateMaxBytes ||
                    (streamed.expected && streamed.received > *streamed.expected)) {
                    streamed.refused = core::new_tervane_error(core::ErrorCode::InvalidInput,
                                                               "The update download exceeded its expected size.");
                    return false;
                }
                if (!core::write_all(file.get(), piece)) {
                    streamed.refused = core::error_from_errno(errno, part.string());
                    return false;
                }
                // The digest takes the same pieces in the same order as the file, so the finished
                // file need not be read again.
                digest.update(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
                progress.report(streamed.received);
                return true;
            },
    };
    streamed.outcome = core::https_get(request, receiver);
    file = core::UniqueFd();
    // After a transfer that broke off this covers only the pieces that arrived; the caller
    // compares it only once `transfer_failure` has found nothing.
    streamed.sha256 = digest.finish_hex();
    return streamed;
}

// What the transfer's end means, before the file is looked at.
std::optional<core::TervaneError> transfer_failure(const Streamed& streamed) {
    // The order matters: a stop by our own callback comes first, so it is not reported as a
    // network failure, and a status other than 200 comes before a failure of the transfer for the
    // same reason.
    if (streamed.refused) return streamed.refused;
    if (!streamed.outcome.head)
        return error_with_detail(core::ErrorCode::NetworkUnavailable, "The update download could not be started.",
                                 streamed.outcome.failure.value_or("no response"));
    if (streamed.outcome.head->status != 200)
        return error_with_detail(core::ErrorCode::NetworkUnavailable, "GitHub did not provide the update file.",
                                 "HTTP " + std::to_string(streamed.outcome.head->status));
    if (streamed.outcome.failure)
        return error_with_detail(core::ErrorCode::NetworkUnavailable, "The update download was interrupted.",
                                 *streamed.outcome.failure);
    // Too many bytes were already refused in the body callback, so a difference here means too
    // few, such as 700 of 1,000. Without an expected size the digest alone has to catch a short
    // file.
    if (streamed.expected && streamed.received != *streamed.expected)
        return error_with_detail(
            core::ErrorCode::NetworkUnavailable, "The update download was incomplete. Please try again.",
            "received " + std::to_string(streamed.received) + " of " + std::to_string(*streamed.expected) + " bytes");
    return std::nullopt;
}

// Hex digests may be written in either case: "AB12" and "ab12" are the same value.
bool same_ascii_case_blind(std::string_view a, std::string_view b) {
    return core::ascii_lower(a) == core::ascii_lower(b);
}

}  // namespace

std::optional<std::uint64_t> parse_content_length(std::string_view text) {
    std::string_view digits = core::trim_blanks(text);
    // `from_chars` accepts no plus sign, so one is taken off by hand; "+512" gives 512, while
    // "++512" fails.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing stops at the first character that is no digit, so "12a" would give 12 if the end
    // were not compared as well.
    if (failed != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

core::Result<DownloadedUpdate> download_pending_update(const DownloadInputs& inputs) {
    TRY(const CheckedAsset checked, checked_asset(inputs));
    const fs::path folder = inputs.dirs.data / kUpdatesFolder / checked.update.version;
    const fs::path final_path = folder / checked.file_name;
    std::error_code failed;
    fs::create_directories(folder, failed);
    if (failed) return core::fail(core::error_from_io(core::io_error_from_std(failed), folder.string()));
    const fs::path part = folder / ("." + checked.file_name + ".part");
    // Clears what an interrupted run may have left. The error is not looked at, because the open
    // that follows truncates an existing file or reports its own failure.
    fs::remove(part, failed);

    ProgressReporter progress(inputs, checked.file_name);
    const Streamed streamed = stream_to_part(checked, part, inputs, progress);
    const auto remove_part = [&] {
        std::error_code ignored;
        fs::remove(part, ignored);
    };
    if (auto failure = transfer_failure(streamed)) {
        // A refusal before the open created no file, so there is nothing to remove.
        if (streamed.created) remove_part();
        return core::fail(std::move(*failure));
    }
    if (!same_ascii_case_blind(checked.sha256, streamed.sha256)) {
        remove_part();
        // Damaged on its way, as an incomplete download is: no fault of the program, and worth a retry.
        return core::fail(error_with_detail(core::ErrorCode::NetworkUnavailable,
                                            "The downloaded update failed its integrity check and was discarded.",
                                            "expected sha256 " + checked.sha256 + ", got " + streamed.sha256));
    }
    // The part file lies in the same folder as its target, so the rename stays within one
    // directory and replaces an earlier download of that name in one step; until then the earlier
    // file is untouched.
    fs::rename(part, final_path, failed);
    if (failed) {
        remove_part();
        return core::fail(core::error_from_io(core::io_error_from_std(failed), final_path.string()));
    }
    progress.finish(streamed.received);
    return DownloadedUpdate{.path = final_path.string(),
                            .version = checked.update.version,
                            .file_name = checked.file_name,
                            .bytes = streamed.received,
                            .sha256 = streamed.sha256,
                            .digest_verified = true};
}

CommandTask<core::Result<DownloadedUpdate>> download_update(CommandContext& context, const SettingsStore& settings,
                                                            const core::AppDirectories& dirs,
                                                            PendingUpdateSlot& pending, ReleaseEndpoints& endpoints,
                                                            EventSink& events, const core::Clock& clock) {
    // Lives in the coroutine's frame, so the references taken by the blocking work stay valid
    // across the `co_await`. The repository is read once here; a change of the setting during the
    // download has no effect on it.
    const DownloadInputs inputs{
        .repository_setting = settings.snapshot().updates.repository,
        .dirs = dirs,
        .pending = pending,
        .endpoints = endpoints,
        .clock = clock,
        .progress =
            [&events](const UpdateDownloadProgress& progress) {
                emit_event(events, kUpdateProgressEvent, std::nullopt, progress);
            },
    };
    auto downloaded = co_await context.blocking("The update download", [&] { return download_pending_update(inputs); });
    if (downloaded) {
        // `bytes` cannot exceed kUpdateMaxBytes, so the cast to a signed number loses nothing.
        core::log_info(kUpdatesLogTarget, "update downloaded",
                       {core::log_field("version", downloaded->version), core::log_path("path", downloaded->path),
                        core::log_number("bytes", static_cast<std::int64_t>(downloaded->bytes)),
                        core::log_flag("digest_verified", downloaded->digest_verified)});
    } else {
        core::log_warn(kUpdatesLogTarget, "update download failed",
                       {core::log_field("error", downloaded.error().message)});
    }
    co_return downloaded;
}

}  // namespace tervane::desktop
