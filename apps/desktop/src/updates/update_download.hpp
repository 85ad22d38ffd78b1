#pragma once
// `download_update`: the pending update's installer streamed into the updates folder through a
// ".<name>.part" file with its SHA-256 computed on the way, renamed over its final name only when
// its size and its published digest match. Every failure after the part file was made removes it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "dispatch/event_hub.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "updates/pending_update.hpp"
#include "updates/release_endpoints.hpp"

namespace tervane::desktop {

inline constexpr std::uint64_t kUpdateMaxBytes = 536'870'912;
inline constexpr std::chrono::seconds kUpdateDownloadTimeLimit{180};
inline constexpr long kUpdateDownloadMaxRedirects = 10;
inline constexpr std::int64_t kProgressIntervalMs = 120;
inline constexpr std::string_view kUpdateProgressEvent = "update-download-progress";
inline constexpr std::string_view kUpdatesFolder = "updates";

struct DownloadedUpdate {
    std::string path;
    std::string version;
    std::string file_name;
    std::uint64_t bytes = 0;
    std::string sha256;
    bool digest_verified = false;
    bool operator==(const DownloadedUpdate&) const = default;
};

struct UpdateDownloadProgress {
    std::uint64_t received = 0;
    std::optional<std::uint64_t> total;
    std::optional<std::uint64_t> percent;
    std::string file_name;
    std::string phase;  // "downloading", "verifying" or "ready"
    bool operator==(const UpdateDownloadProgress&) const = default;
};

using ProgressSink = std::function<void(const UpdateDownloadProgress&)>;

// What one download works with.
struct DownloadInputs {
    std::string repository_setting;
    const core::AppDirectories& dirs;
    const PendingUpdateSlot& pending;
    const ReleaseEndpoints& endpoints;
    const core::Clock& clock;
    ProgressSink progress;
};

// A content-length value: trimmed digits with an optional "+"; nothing on anything else or overflow.
std::optional<std::uint64_t> parse_content_length(std::string_view text);

core::Result<DownloadedUpdate> download_pending_update(const DownloadInputs& inputs);

// The command: the download on the blocking pool, its progress sent to every window.
CommandTask<core::Result<DownloadedUpdate>> download_update(CommandContext& context, const SettingsStore& settings,
                                                            const core::AppDirectories& dirs,
                                                            PendingUpdateSlot& pending, ReleaseEndpoints& endpoints,
                                                            EventSink& events, const core::Clock& clock);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::DownloadedUpdate> {
    using T = desktop::DownloadedUpdate;
    static constexpr std::string_view name = "DownloadedUpdate";
    static constexpr auto list = std::tuple{
        field("path", &T::path),   field("version", &T::version), field("fileName", &T::file_name),
        field("bytes", &T::bytes), field("sha256", &T::sha256),   field("digestVerified", &T::digest_verified),
    };
};
extern template struct Codec<desktop::DownloadedUpdate>;

template <>
struct Fields<desktop::UpdateDownloadProgress> {
    using T = desktop::UpdateDownloadProgress;
    static constexpr std::string_view name = "UpdateDownloadProgress";
    static constexpr auto list = std::tuple{
        field("received", &T::received),  field("total", &T::total), field("percent", &T::percent),
        field("fileName", &T::file_name), field("phase", &T::phase),
    };
};
extern template struct Codec<desktop::UpdateDownloadProgress>;

}  // namespace tervane::core::json
