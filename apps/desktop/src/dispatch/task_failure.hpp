#pragma once
// How a command fails when its blocking work does not complete (it threw, or the runtime
// dropped it): INTERNAL "<label> task failed.", with the runtime's text as detail for a fixed
// set of commands and without it for every other.

#include <optional>
#include <string_view>

#include "tervane/core/error.hpp"

namespace tervane::desktop {

core::TervaneError task_failed_error(std::string_view label, std::string_view failure);
// The same message without detail.
core::TervaneError blocking_task_failed_error(std::string_view label);

// For the commands that report the runtime's text in the detail of a task failure, the label
// their message names; nothing for every other command.
std::optional<std::string_view> detailed_task_failure_label(std::string_view command);

}  // namespace tervane::desktop
