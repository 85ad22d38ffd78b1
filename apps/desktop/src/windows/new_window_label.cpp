/*
 * Joins the clock's time to an atomic count, so callers on different threads need no lock of their
 * own.
 */
#include "windows/new_window_label.hpp"

#include <atomic>
#include <cstdint>

#include "bridge/window_labels.hpp"

namespace tervane::desktop {
namespace {

std::atomic<std::uint64_t> windows_labelled{0};

}  // namespace

std::string next_window_label(const core::Clock& clock) {
    // fetch_add answers the old value; adding 1 gives the first label number 1.
    const std::uint64_t number = windows_labelled.fetch_add(1) + 1;
    return std::string(kRuntimeWindowLabelPrefix) + std::to_string(clock.now_epoch_ms()) + "-" + std::to_string(number);
}

}  // namespace tervane::desktop
