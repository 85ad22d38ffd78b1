#pragma once
// The administrator helper: a copy of the program, started elevated, that performs the one
// operation of a specification file and reports through a log beside it. It trusts no spec: only
// a regular file of mode 0600 owned by the user who asked (PKEXEC_UID, else its own uid), opened
// without following a link, in a 0700 folder of that user, named after its own token, is read;
// its paths must be absolute without "." or ".." names; its log must be the exchange's own file
// beside it (never a link), and belongs to that user too.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "tervane/core/environment.hpp"

namespace tervane::ops {

// Exit codes: the operation succeeded (a "done" line); a check or the operation failed (an
// "error" line only for the operation); no spec path, or a spec that is refused or unreadable
// (nothing written, the file left as it is).
inline constexpr int kHelperSucceeded = 0;
inline constexpr int kHelperFailed = 1;
inline constexpr int kHelperSpecUnreadable = 2;

// A specification longer than this is refused unread: two paths of the longest the system takes
// (4096 bytes), each escaped, fit many times over, and a root process never holds more.
inline constexpr std::size_t kHelperSpecLimit = std::size_t{256} * 1024;

// Progress lines are written at most this often; the first report writes one at once.
inline constexpr std::chrono::milliseconds kHelperProgressInterval{60};

int run_elevated_helper(const std::optional<std::string>& spec_path,
                        const core::Environment& environment = core::process_environment());

}  // namespace tervane::ops
