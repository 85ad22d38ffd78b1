#pragma once
// A change source read on a thread of its own into memory, so that the kernel's queue keeps
// draining while the consumer is busy writing what it took: a burst of new files larger than
// that queue arrives whole instead of as an overflow. Past `capacity` buffered messages the rest
// are dropped and one error tells the consumer that changes were lost.

#include <chrono>
#include <memory>
#include <string_view>

#include "browsing/change_source.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::size_t kBufferedChangeCapacity = 262'144;
// How late the reader sees that it is to stop.
inline constexpr std::chrono::milliseconds kBufferedReadTimeout{100};

core::Result<std::unique_ptr<ChangeSource>> buffer_changes(std::unique_ptr<ChangeSource> source,
                                                           std::string_view thread_name,
                                                           std::size_t capacity = kBufferedChangeCapacity);

}  // namespace tervane::desktop
