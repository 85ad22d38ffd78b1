/*
 * Builds the error for blocking work that did not complete; the detailed form extends the plain
 * one, so both share one message.
 */
#include "dispatch/task_failure.hpp"

#include <fmt/format.h>

namespace tervane::desktop {

core::TervaneError task_failed_error(std::string_view label, std::string_view failure) {
    return core::with_code(blocking_task_failed_error(label), failure);
}

core::TervaneError blocking_task_failed_error(std::string_view label) {
    return core::new_tervane_error(core::ErrorCode::Internal, fmt::format("{} task failed.", label));
}

}  // namespace tervane::desktop
