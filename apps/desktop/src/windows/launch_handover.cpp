/*
 * Takes the launch request and empties its slot within one `with` call, leaving none behind.
 */
#include "windows/launch_handover.hpp"

#include <utility>

#include "tervane/core/guarded.hpp"

namespace tervane::desktop {

std::optional<LaunchRequest> take_cli_request(PendingLaunch& pending) {
    return pending.with([](std::optional<LaunchRequest>& request) { return std::exchange(request, std::nullopt); });
}

}  // namespace tervane::desktop
