#pragma once
// What the taskbar shows of all jobs and what a finished job tells the user: pure functions of
// the job list and the snapshot, so each rule can be checked without a desktop.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/ops/operation_records.hpp"

namespace tervane::desktop {

// "none", "active", "paused" or "error": a prompt waiting wins over a pause.
std::string_view taskbar_overlay_state(const std::vector<ops::OperationJob>& jobs);

enum class TaskbarProgressStatus : std::uint8_t { none, normal, indeterminate, paused, error };

struct TaskbarProgress {
    TaskbarProgressStatus status = TaskbarProgressStatus::none;
    std::optional<std::uint64_t> value;  // 0 to 100

    bool operator==(const TaskbarProgress&) const = default;
};

// The first active job's share done, by bytes, else by items; none when switched off or idle.
TaskbarProgress taskbar_progress(const std::vector<ops::OperationJob>& jobs, bool enabled);

struct CompletionNotice {
    std::string title;
    std::string body;

    bool operator==(const CompletionNotice&) const = default;
};

// The notification of a job that ended; none for one that ended with errors, which the Job
// Center shows, or one still active.
std::optional<CompletionNotice> completion_notice(const ops::OperationJob& job);

}  // namespace tervane::desktop
