#pragma once
// Where an operation job stands. The first five are unfinished: a job journalled in one of them
// when the program ended was interrupted.

#include <array>
#include <cstdint>
#include <string_view>

#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

enum class JobStatus : std::uint8_t {
    queued,
    running,
    paused,
    waiting_conflict,
    waiting_error,
    completed,
    completed_with_errors,
    cancelled,
    failed,
    count,
};

constexpr bool is_unfinished(JobStatus status) { return status <= JobStatus::waiting_error; }

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct EnumNames<desktop::JobStatus> {
    static constexpr auto names = enum_table<desktop::JobStatus, std::string_view>({
        "queued",    "running",             "paused",    "waitingConflict", "waitingError",
        "completed", "completedWithErrors", "cancelled", "failed",
    });
};

}  // namespace tervane::core::json
