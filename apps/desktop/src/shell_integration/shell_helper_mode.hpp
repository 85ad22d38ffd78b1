#pragma once
// The shell helper's side: one request file read, the native menu listed or one of its
// commands run through the platform, and one response file written.

#include <string>

#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

inline constexpr int kShellHelperSucceeded = 0;
inline constexpr int kShellHelperFailed = 1;

// 0 when the response written says ok, else 1. A response is always written unless the write
// itself fails.
int run_shell_helper(const std::string& request_path, const std::string& response_path,
                     platform::PlatformBridge& platform);

}  // namespace tervane::desktop
