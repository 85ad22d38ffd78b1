#include "bridge/page_restarts.hpp"

namespace tervane::desktop {

bool PageRestarts::process_ended(Time now) {
    if (now - loaded_ >= kSteadyPageTime) in_a_row_ = 0;
    if (in_a_row_ >= kMaxPageReloadsInARow) return false;
    ++in_a_row_;
    loaded_ = now;
    return true;
}

}  // namespace tervane::desktop
