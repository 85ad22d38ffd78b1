#pragma once
// The operation commands: each checks its arguments against the job in the engine and changes
// nothing when a check fails; the engine publishes every change, so no command emits events.

#include <optional>
#include <string>
#include <vector>

#include "operations/crash_recovery.hpp"
#include "operations/job_control.hpp"
#include "operations/operations_injected.hpp"
#include "tervane/ops/engine.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kNoFailedItems = "There are no failed items to retry.";

core::Result<ops::OperationJob> start_operation(ops::OperationEngine& engine, const ops::OperationRequest& request);
std::vector<ops::OperationJob> list_operations(ops::OperationEngine& engine);
core::Result<ops::OperationJob> pause_operation(JobControl& jobs, const std::string& job_id);
core::Result<ops::OperationJob> resume_operation(JobControl& jobs, const std::string& job_id);
core::Result<ops::OperationJob> cancel_operation(JobControl& jobs, const std::string& job_id);
core::Result<ops::OperationJob> resolve_operation_conflict(JobControl& jobs, const std::string& job_id,
                                                           const ops::ConflictResolution& resolution);
core::Result<ops::OperationJob> resolve_operation_error(JobControl& jobs, const std::string& job_id,
                                                        const ops::ErrorResolution& resolution);
ops::OperationHistory get_operation_history(ops::OperationEngine& engine);
core::Result<ops::OperationJob> undo_operation(ops::OperationEngine& engine);
core::Result<ops::OperationJob> redo_operation(ops::OperationEngine& engine);
// A new request of the finished job's kind over its failed items' sources. Undo and redo jobs,
// and the kinds whose request the items cannot rebuild, have nothing to retry.
core::Result<ops::OperationJob> retry_failed_operation(ops::OperationEngine& engine, const std::string& job_id);
// The finished job's access-denied items as a new job run through the administrator helper.
core::Result<ops::OperationJob> retry_operation_elevated(ops::OperationEngine& engine, const std::string& job_id);
core::Result<void> remove_operation(ops::OperationEngine& engine, const std::string& job_id);

// The report of the jobs the previous session left unfinished, until acknowledged.
std::optional<OperationRecovery> get_operation_recovery(const OperationRecoverySlot& recovery);
// Removes the reported jobs' rows only: a job that runs now keeps its row.
void acknowledge_operation_recovery(OperationRecoverySlot& recovery, OperationJournalDatabase& journal);

}  // namespace tervane::desktop
