#pragma once
// Opening files whose content the program reads or writes: only regular files are kept. A FIFO,
// socket or device at such a path would block the open or the first read for good (a FIFO waits
// for its other end), so the open never waits and anything but a regular file is refused.

#include <sys/types.h>

#include <filesystem>

#include "tervane/core/error.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::core {

// open(2) with `flags` (O_CLOEXEC and O_NOCTTY added) that never blocks: the file is opened with
// O_NONBLOCK, checked with fstat, and handed back in blocking mode only when it is a regular file.
// Anything else is INVALID_INPUT "not a regular file"; other failures are the mapped I/O error.
// Errors are located at the file.
Result<UniqueFd> open_regular_file(const std::filesystem::path& file, int flags, mode_t mode = 0);

// Succeeds when nothing is at `file` or a regular file is (links followed); refuses anything else
// as open_regular_file does. For callers that hand the path to a library which opens it itself.
Result<void> refuse_non_regular_file(const std::filesystem::path& file);

}  // namespace tervane::core
