#pragma once
// The one thread that reaps the children nobody waits for: those started detached and those
// whose watcher let go while they still ran.

#include <sys/types.h>

#include "tervane/core/file_descriptor.hpp"

namespace tervane::core {

// Takes the child's pidfd; the child is reaped as soon as it ends.
void reap_when_ended(pid_t pid, UniqueFd pidfd);

}  // namespace tervane::core
