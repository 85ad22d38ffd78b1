#pragma once
// How a command fails when its blocking work does not complete (it threw, or the runtime
// dropped it): INTERNAL "<label> task failed.", with the runtime's text as detail for the
// commands whose row carries a fixed label, and without it for every other.

#include <string_view>

#include "tervane/core/error.hpp"

namespace tervane::desktop {

core::TervaneError task_failed_error(std::string_view label, std::string_view failure);
// The same message without detail.
core::TervaneError blocking_task_failed_error(std::string_view label);

}  // namespace tervane::desktop
