#pragma once
// The operation engine and its companions as handlers take them (dispatch/injected.hpp).

#include <optional>

#include "dispatch/injected.hpp"
#include "operations/crash_recovery.hpp"
#include "tervane/core/guarded.hpp"

namespace tervane::ops {
class OperationEngine;
struct TrashContext;
}  // namespace tervane::ops

namespace tervane::desktop {

class JobControl;
// The report of the jobs a previous session left unfinished, until acknowledged.
using OperationRecoverySlot = core::Guarded<std::optional<OperationRecovery>>;
// app.db, where the engine's journal lives.
using OperationJournalDatabase = core::sqlite::GuardedDatabase;

// A state built without the engine (or app.db) is a fault of its builder: it panics.
TERVANE_INJECTED(ops::OperationEngine, ops::OperationEngine);
TERVANE_INJECTED(JobControl, JobControl);
TERVANE_INJECTED(OperationRecoverySlot, OperationRecoverySlot);
TERVANE_INJECTED(OperationJournalDatabase, OperationJournalDatabase);
// The user's Trash as planning and the jobs read it.
TERVANE_INJECTED(ops::TrashContext, const ops::TrashContext);

// Planning stats the sources and undo lists the Trash; job control touches neither.
TERVANE_REACHES(ops::OperationEngine, Reach::disk);
TERVANE_REACHES(OperationJournalDatabase, Reach::disk);
TERVANE_REACHES(ops::TrashContext, Reach::disk);
// Jobs are queued, undone and removed in arrival order.
inline constexpr StrandKey kOperationsStrand{"operations"};

}  // namespace tervane::desktop
