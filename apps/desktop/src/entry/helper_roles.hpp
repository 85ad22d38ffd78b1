#pragma once
// The three helper roles: copies of the program started by the program itself.

#include <optional>
#include <string>

#include "tervane/ops/elevation_helper.hpp"

namespace tervane::desktop {

// Exit codes of the elevated helper.
inline constexpr int kElevatedSucceeded = ops::kHelperSucceeded;
inline constexpr int kElevatedFailed = ops::kHelperFailed;
inline constexpr int kElevatedUnreadable = ops::kHelperSpecUnreadable;

int run_elevated_helper(const std::optional<std::string>& specification_path);
// The desktop's own platform serves the request.
int serve_shell_helper(const std::string& request_path, const std::string& response_path);
// The shortcut daemon of this process: its own executable, environment and standard error.
int run_hotkey_daemon();

}  // namespace tervane::desktop
