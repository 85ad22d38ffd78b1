#pragma once
// `check_for_update`: asks the release feed of the configured repository for a newer version,
// keeps the chosen release as the pending update and records when it last succeeded.

#include <chrono>
#include <cstddef>
#include <string_view>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "settings/settings_sections.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/release_feed.hpp"
#include "updates/pending_update.hpp"
#include "updates/release_endpoints.hpp"

namespace tervane::desktop {

inline constexpr std::chrono::seconds kUpdateCheckTimeLimit{15};
inline constexpr long kUpdateCheckMaxRedirects = 5;
// The largest release answer read; one byte more is read to tell that it was larger.
inline constexpr std::size_t kReleaseBodyMaxBytes = 2'097'152;
inline constexpr std::string_view kUpdatesLogTarget = "tervane_desktop_lib::updates";

// What every request to the feed or its downloads says it is.
std::string_view update_user_agent();

// The whole check against the endpoints: "not_configured" without a request when the repository
// is blank, otherwise the feed's answer evaluated for this build.
core::Result<core::UpdateCheckResult> run_update_check(const UpdateSettings& updates, const ReleaseEndpoints& endpoints,
                                                       const core::Clock& clock);

// The command: the check on the blocking pool; on success the pending update replaced, and
// lastCheckedMs written alone into the latest settings (a failure of that is logged only).
CommandTask<core::Result<core::UpdateCheckResult>> check_for_update(CommandContext& context, SettingsStore& settings,
                                                                    PendingUpdateSlot& pending,
                                                                    ReleaseEndpoints& endpoints,
                                                                    const core::Clock& clock);

}  // namespace tervane::desktop
