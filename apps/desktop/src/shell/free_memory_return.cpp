/*
 * Adds up the script bytes sent to pages and, past the threshold, keeps a single low-priority
 * timer that trims the heap once deliveries pause. A delivery only moves the timestamp, which the
 * timer checks when it fires.
 */
#include "shell/free_memory_return.hpp"

#include <malloc.h>

namespace tervane::desktop::shell {

FreeMemoryReturn::~FreeMemoryReturn() {
    if (source_ != 0) g_source_remove(source_);
}

void FreeMemoryReturn::delivered(std::size_t bytes) {
    since_return_ += bytes;
    last_delivery_us_ = g_get_monotonic_time();
    if (since_return_ >= kFreeMemoryReturnBytes && source_ == 0) arm(kFreeMemoryReturnQuietMs);
}

void FreeMemoryReturn::arm(std::int64_t delay_ms) {
    // Below input and drawing: the walk waits for the loop to be idle.
    source_ = g_timeout_add_full(G_PRIORITY_LOW, static_cast<guint>(delay_ms), &FreeMemoryReturn::on_quiet, this,
                                 nullptr);
}

gboolean FreeMemoryReturn::on_quiet(gpointer self) {
    auto& state = *static_cast<FreeMemoryReturn*>(self);
    state.source_ = 0;
    const std::int64_t quiet_ms = (g_get_monotonic_time() - state.last_delivery_us_) / 1000;
    // A delivery came while the timer ran, so only the rest is waited for: 200 ms after it, the
    // timer is armed for 300 ms more.
    if (quiet_ms < kFreeMemoryReturnQuietMs) {
        state.arm(kFreeMemoryReturnQuietMs - quiet_ms);
        return G_SOURCE_REMOVE;
    }
    state.since_return_ = 0;
    malloc_trim(0);
    return G_SOURCE_REMOVE;
}

}  // namespace tervane::desktop::shell
