/*
 * Keeps the engine's jobs, from queueing through user commands to undo history, and tells the
 * journal and the listener about each change. A command changes a job under the jobs lock, queues
 * a snapshot for the listener and takes a journal sequence number; after the lock is released the
 * row is written or deferred and the snapshots are delivered. Sequence numbers keep an old row
 * from replacing a newer one, and the announcement queue keeps updates in the order in which the
 * changes were made. Finished jobs may feed the undo and redo stacks, whose entries become jobs of
 * their own.
 */
#include "tervane/ops/engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "job_run.hpp"

#include "tervane/core/uuid.hpp"
#include "tervane/ops/epoch_time.hpp"
#include "tervane/ops/path_safety.hpp"

namespace tervane::ops {
namespace {

// The negated test also sends NaN to 0. The limit rounds to 2^64 as a double, so larger or
// infinite values are caught before a cast that would be undefined.
std::uint64_t saturating_u64(double value) {
    if (!(value > 0)) return 0;
    if (value >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

// The item a step starts from. The last line throws unless the step is a RestoreStep, so a new
// kind of step needs its own branch.
std::string first_step_path(const UndoStep& step) {
    if (const auto* move = std::get_if<MoveStep>(&step)) return move->from;
    if (const auto* recycle = std::get_if<RecycleStep>(&step)) return recycle->path;
    return std::get<RestoreStep>(step).original_path;
}

}  // namespace

// Undo and redo jobs never qualify, and neither do the four kinds listed here.
bool retry_rebuilds_request(OperationKind kind, JobOrigin origin) {
    if (origin != JobOrigin::user) return false;
    switch (kind) {
        case OperationKind::rename:
        case OperationKind::create:
        case OperationKind::extract:
        case OperationKind::compress: return false;
        default: return true;
    }
}

// A failure does not stop the loop: the remaining paths are still added, and the first failure is
// the one returned.
core::Result<void> OperationJournal::add_temp_files(std::string_view job_id, const std::vector<std::string>& paths) {
    core::Result<void> result;
    for (const auto& path : paths)
        if (auto added = add_temp_file(job_id, path); !added && result) result = std::move(added);
    return result;
}

core::Result<void> OperationJournal::remove_temp_files(std::string_view job_id, const std::vector<std::string>& paths) {
    core::Result<void> result;
    for (const auto& path : paths)
        if (auto removed = remove_temp_file(job_id, path); !removed && result) result = std::move(removed);
    return result;
}

// The additions run even if a removal failed, and a removal failure is the one reported. A path in
// both lists is removed and then added again.
core::Result<void> OperationJournal::replace_temp_files(std::string_view job_id,
                                                        const std::vector<std::string>& removed,
                                                        const std::vector<std::string>& added) {
    auto gone = remove_temp_files(job_id, removed);
    auto stored = add_temp_files(job_id, added);
    return gone ? stored : gone;
}

// A handle without a port drops the report, so code that works on a job need not test for one.
void JobHandle::report_bytes_done(std::uint64_t bytes_done) const {
    if (port) port->raise_bytes_done(bytes_done);
}

void JobFlags::set_pause(bool paused) {
    {
        // Changed under the mutex although the flag is atomic: otherwise a waiter could test it,
        // miss the change and then sleep through the notification.
        std::lock_guard lock(mutex_);
        pause = paused;
    }
    changed_.notify_all();
}

void JobFlags::request_cancel() {
    {
        std::lock_guard lock(mutex_);
        cancel = true;
    }
    changed_.notify_all();
}

// Holds the calling run until it is resumed or cancelled. Meanwhile a poke makes it call on_poke,
// so a paused run can still do small chores. The first line avoids the mutex in the common case of
// a job that is not paused.
void JobFlags::wait_while_paused(const std::function<void()>& on_poke) const {
    if (!pause.load() || cancel.load()) return;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !pause.load() || cancel.load() || (on_poke && poked_); });
        // A poke is consumed and handled before the loop looks at pause and cancel again. With no
        // poke pending, the wait can only have ended through a resume or a cancel.
        if (!on_poke || !std::exchange(poked_, false)) return;
        // Released for the callback, so it can take other locks and others can change the flags
        // meanwhile.
        lock.unlock();
        on_poke();
        lock.lock();
    }
}

// The mark stays set if nobody is waiting, so a poke that comes just before the wait is still
// handled.
void JobFlags::poke() const {
    {
        std::lock_guard lock(mutex_);
        poked_ = true;
    }
    changed_.notify_all();
}

// Seams left empty get the system clock, the Linux file system and the default Trash. An empty
// sleep is kept, and sleep then uses the thread's own.
OperationEngine::OperationEngine(std::shared_ptr<OperationPlanner> planner, std::shared_ptr<OperationJournal> journal,
                                 std::shared_ptr<ElevationRunner> runner, EngineSeams seams)
    : planner_(std::move(planner)),
      clock_(seams.clock ? std::move(seams.clock) : core::system_clock()),
      sleep_(std::move(seams.sleep)),
      file_system_(seams.file_system ? std::move(seams.file_system) : linux_file_system()),
      copy_thread_started_(std::move(seams.copy_thread_started)),
      undo_trash_(seams.undo_trash ? std::move(seams.undo_trash) : undo_trash_in(TrashContext{})),
      journal_(std::move(journal)),
      runner_(std::move(runner)) {}

core::Result<OperationJob> OperationEngine::enqueue_operation(const OperationRequest& request) {
    bool preserve_timestamps, verify_copy;
    {
        // The request's own choice wins over the default. Both are fixed here, so a later
        // set_copy_defaults does not alter a job already queued.
        std::lock_guard lock(defaults_mutex_);
        preserve_timestamps = request.preserve_timestamps.value_or(default_preserve_timestamps_);
        verify_copy = request.verify_copy.value_or(default_verify_copy_);
    }
    OperationJob job;
    job.id = core::new_uuid_v4();
    // Planning happens outside the jobs lock and before anything is queued, so a request that
    // cannot be planned leaves no trace. The planner is given the id the job will have.
    TRY(auto planned, planner_->plan(request, job.id));

    job.kind = request.kind;
    job.sources = std::move(planned.sources);
    job.destination = std::move(planned.destination);
    job.items = std::move(planned.items);
    job.created_at = now_epoch_ms(*clock_);
    job.total_items = job.items.size();
    for (const auto& item : job.items) job.bytes_total += item.bytes_total;
    job.undoable = is_undoable_kind(job.kind);

    return enqueue_planned_job(std::move(job), JobPlan{std::move(planned.body), preserve_timestamps, verify_copy,
                                                       JobOrigin::user, request.kind, std::nullopt});
}

// Three steps in a fixed order: queue, write the queued row and publish, then let the worker have
// the job. Swapping the last two could let a row of the run come before the queued row.
OperationJob OperationEngine::enqueue_planned_job(OperationJob job, JobPlan plan) {
    std::uint64_t sequence = 0;
    {
        JobsLock lock(*this);
        sequence = queue_locked(job, std::move(plan));
        // What was undone cannot be redone over a new operation's effects.
        redo_stack_.clear();
    }
    journal_and_publish(job, sequence);
    announce_queued(job.id);
    return job;
}

// The caller must hold the jobs lock. The job is taken by value because its lists are moved out
// while the caller keeps a full copy to journal and return.
std::uint64_t OperationEngine::queue_locked(OperationJob job, JobPlan plan) {
    // The worker leaves it until its queued row is written, so that row never follows the rows
    // of its run.
    const std::string id = job.id;
    JobEntry entry;
    // Sources and planned items move to a shared object, so a snapshot shares them instead of
    // copying them; only the states in entry.items change later.
    auto planned = std::make_shared<Planned>();
    planned->sources = std::move(job.sources);
    planned->items = std::move(job.items);
    entry.items = ItemStates(planned->items);
    job.sources.clear();
    job.items.clear();
    entry.planned = std::move(planned);
    entry.record = std::move(job);
    entry.plan = std::move(plan);
    entry.flags = std::make_shared<JobFlags>();
    (void)announce_locked(jobs_.insert_or_assign(id, std::move(entry)).first->second, true);
    creation_order_.push_back(id);
    queue_.push_back(id);
    // Taken under the same lock as the change it stands for, so a higher number means a newer
    // state.
    return ++journal_sequence_;
}

// The entry is looked up again because the job may have been removed since it was queued.
void OperationEngine::announce_queued(const std::string& job_id) {
    {
        JobsLock lock(*this);
        if (JobEntry* entry = find_locked(job_id)) entry->announced = true;
    }
    wake_.notify_all();
}

namespace {

// Lays the current state over the plan. The planned destination stays unless the run recorded
// where it actually wrote.
JobItem composed_item(const JobItem& planned, const ItemState& state) {
    JobItem item = planned;
    item.status = state.status;
    item.bytes_done = state.bytes_done;
    item.bytes_total = state.bytes_total;
    item.kind = state.kind;
    if (state.written) item.destination = state.written;
    item.error = state.error;
    return item;
}

}  // namespace

// Builds the full job from shared parts after the jobs lock is released, so a job with many items
// does not hold up the others. Without planned data the record is already complete.
OperationJob OperationEngine::compose(const Snapshot& snapshot) {
    OperationJob job = snapshot.record;
    if (!snapshot.planned) return job;
    job.sources = snapshot.planned->sources;
    const auto& planned = snapshot.planned->items;
    job.items.reserve(planned.size());
    // An item without a state is shown as planned, which keeps the indexes aligned with the plan.
    for (std::size_t i = 0; i < planned.size(); ++i)
        job.items.push_back(i < snapshot.items.size() ? composed_item(planned[i], snapshot.items[i]) : planned[i]);
    return job;
}

// Sends the whole job when no list of changes exists, otherwise the record with only the changed
// items, each under its index in the plan.
JobUpdate OperationEngine::compose_update(const Snapshot& snapshot) {
    if (!snapshot.changed || !snapshot.planned) return {true, {compose(snapshot), {}}};
    JobUpdate update{false, {snapshot.record, {}}};
    const auto& planned = snapshot.planned->items;
    auto& changed = update.change.changed_items;
    changed.reserve(snapshot.changed->size());
    for (const std::size_t index : *snapshot.changed)
        if (index < planned.size() && index < snapshot.items.size())
            changed.push_back({index, composed_item(planned[index], snapshot.items[index])});
    return update;
}

OperationEngine::Snapshot OperationEngine::snapshot_locked(const JobEntry& entry) const {
    return {entry.planned, entry.record, entry.items};
}

// Queues a snapshot while the jobs lock is held, so the queue has the order of the changes.
// Delivery is left to publish_announced, which must run after the lock is released.
OperationEngine::Snapshot OperationEngine::announce_locked(JobEntry& entry, bool whole) {
    std::vector<std::size_t> changed = entry.items.take_changed();
    Snapshot snapshot = snapshot_locked(entry);
    // A final job goes out whole, so a listener ends with a complete picture; so does one without
    // planned data.
    if (!whole && !is_final(entry.record.status) && entry.planned) snapshot.changed = std::move(changed);
    std::lock_guard lock(announced_mutex_);
    announced_.push_back(snapshot);
    return snapshot;
}

// Delivers queued snapshots one at a time and in order, on whichever thread gets here first. No
// lock of this function is held during the call, so the listener may call back into the engine.
void OperationEngine::publish_announced() {
    std::shared_ptr<const JobListener> listener;
    {
        std::lock_guard lock(listener_mutex_);
        listener = listener_;
    }
    std::unique_lock lock(announced_mutex_);
    // The thread already delivering will also take what was queued meanwhile. This keeps order,
    // but the caller's own update may not have been delivered when this returns.
    if (publishing_) return;
    publishing_ = true;
    while (!announced_.empty()) {
        const Snapshot next = std::move(announced_.front());
        announced_.pop_front();
        lock.unlock();
        try {
            if (listener && *listener) (*listener)(compose_update(next));
        } catch (...) {
            // Without this reset a listener that throws once would block later deliveries. The
            // remaining snapshots wait for the next call.
            lock.lock();
            publishing_ = false;
            throw;
        }
        lock.lock();
    }
    publishing_ = false;
}

OperationEngine::JobEntry* OperationEngine::find_locked(std::string_view job_id) {
    const auto found = jobs_.find(job_id);
    return found == jobs_.end() ? nullptr : &found->second;
}

const OperationEngine::JobEntry* OperationEngine::find_locked(std::string_view job_id) const {
    const auto found = jobs_.find(job_id);
    return found == jobs_.end() ? nullptr : &found->second;
}

core::Result<OperationEngine::JobEntry*> OperationEngine::command_target(std::string_view job_id) {
    JobEntry* entry = find_locked(job_id);
    if (!entry) return core::fail(core::ErrorCode::NotFound, kJobGone);
    return entry;
}

// Tells whether an update may be published now and, if so, restarts the interval. Before the first
// byte report there is no timing, so the answer is yes.
bool OperationEngine::due_locked(JobEntry& entry, Announce announce, std::chrono::milliseconds interval) {
    if (!entry.timing) return true;
    const auto now = clock_->monotonic_now();
    if (announce == Announce::when_due && now - entry.timing->publish_time < interval) return false;
    entry.timing->publish_time = now;
    return true;
}

// Builds the items shown for an undo or redo job. It lists the Trash and queries the file system,
// so it runs without the jobs lock.
std::vector<JobItem> OperationEngine::undo_job_items(const HistoryEntry& entry, std::string_view job_id) const {
    std::vector<JobItem> items;
    // Job ids are UUIDs, so the prefix is their first group: job 3f2a91c7-... gets
    // item-3f2a91c7-0, item-3f2a91c7-1 and so on.
    const std::string prefix = "item-" + std::string(job_id.substr(0, 8)) + "-";
    // One listing of the Recycle Bin serves every restore step.
    std::optional<std::vector<TrashItem>> listed;
    for (const auto& step : entry.steps) {
        JobItem item;
        item.id = prefix + std::to_string(items.size());
        item.kind = "file";
        if (const auto* restore = std::get_if<RestoreStep>(&step)) {
            // These are fallbacks: if the item is no longer listed in the Trash, it is shown under
            // its trash id and as a file.
            item.source = restore->trash_id;
            item.name = restore->trash_id;
            item.destination = restore->original_path;
            if (!listed) listed = undo_trash_->list ? undo_trash_->list() : std::vector<TrashItem>{};
            for (const auto& entry_in_bin : *listed)
                if (entry_in_bin.id == restore->trash_id) {
                    item.name = entry_in_bin.name;
                    item.kind = entry_in_bin.kind;
                    break;
                }
        } else {
            item.source = first_step_path(step);
            // A path without a final name is shown in full.
            item.name = final_name(item.source).value_or(item.source);
            if (const auto info = file_system_->metadata(extended_length_path(item.source));
                info && info->type == ItemType::folder)
                item.kind = "folder";
            if (const auto* move = std::get_if<MoveStep>(&step)) item.destination = move->to;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Turns the newest history entry into a job. The entry is copied under the lock, the job is
// prepared without it, and the entry is popped only if it is still on top; otherwise the loop
// starts over with a new id.
core::Result<OperationJob> OperationEngine::undo_or_redo(bool redo) {
    for (;;) {
        std::optional<HistoryEntry> newest;
        std::uint64_t sequence = 0;
        {
            JobsLock lock(*this);
            const auto& stack = redo ? redo_stack_ : undo_stack_;
            if (stack.empty()) return core::fail(core::ErrorCode::InvalidInput, redo ? kNothingToRedo : kNothingToUndo);
            // It stays where it is, so an older entry is never undone in its place.
            if (stack.back().not_undoable)
                // NOLINTNEXTLINE(bugprone-unchecked-optional-access): tested on the line above
                return core::fail(core::ErrorCode::InvalidInput, *stack.back().not_undoable);
            newest = stack.back();
        }
        OperationJob job;
        job.id = core::new_uuid_v4();
        job.kind = newest->kind;
        job.origin = redo ? JobOrigin::redo : JobOrigin::undo;
        job.items = undo_job_items(*newest, job.id);
        // Safe for an entry that got past the check above: entries are pushed with at least one
        // step, or emptied and given a not_undoable reason.
        job.sources = {first_step_path(newest->steps.front())};
        // The first step with a destination supplies the job's. Recycle steps have none, so a job
        // made only of those stays without.
        for (const auto& step : newest->steps) {
            if (const auto* move = std::get_if<MoveStep>(&step)) job.destination = move->to;
            if (const auto* restore = std::get_if<RestoreStep>(&step)) job.destination = restore->original_path;
            if (job.destination) break;
        }
        job.created_at = now_epoch_ms(*clock_);
        job.total_items = job.items.size();
        job.undoable = true;
        const CopyDefaults defaults = copy_defaults();
        auto body = std::make_shared<UndoSteps>();
        body->steps = newest->steps;
        body->trash = undo_trash_;
        // The entry travels with the job, so update_history can put it back if the run achieves
        // nothing.
        JobPlan plan{std::move(body), defaults.preserve_timestamps, defaults.verify_copy, job.origin,
                     job.kind,        HistorySource{*newest, redo}};
        {
            JobsLock lock(*this);
            auto& stack = redo ? redo_stack_ : undo_stack_;
            // Another undo took this entry while the Trash was read: look again.
            if (stack.empty() || stack.back() != *newest) continue;
            // Popped and queued under one lock, so the same entry cannot be started twice. The
            // redo stack is not cleared here, unlike for a new operation.
            stack.pop_back();
            sequence = queue_locked(job, std::move(plan));
        }
        journal_and_publish(job, sequence);
        announce_queued(job.id);
        return job;
    }
}

OperationHistory OperationEngine::history() const {
    JobsLock lock(*this);
    OperationHistory history;
    if (!undo_stack_.empty()) history.undo = history_summary(undo_stack_.back());
    if (!redo_stack_.empty()) history.redo = history_summary(redo_stack_.back());
    return history;
}

// The caller must hold the jobs lock, since both stacks are read under it.
void OperationEngine::push_entry(std::vector<HistoryEntry>& stack, HistoryEntry entry) {
    // An entry with too many steps loses them but stays as a marker: undo then reports the reason
    // instead of skipping to an older operation.
    if (entry.steps.size() > kMaxUndoSteps) {
        entry.steps.clear();
        entry.not_undoable = std::string(kTooManyStepsToUndo);
    }
    stack.push_back(std::move(entry));
    // The oldest entries go first: the newest are what an undo reaches.
    if (stack.size() > kMaxUndoEntries) stack.erase(stack.begin(), stack.end() - kMaxUndoEntries);
}

void OperationEngine::update_history(const OperationJob& job, std::size_t source_count, const JobPlan& plan,
                                     std::vector<UndoStep> steps) {
    if (job.status == JobStatus::failed) return;
    if (!plan.history) {
        // Only a user's own operation of an undoable kind that left something to undo opens a new
        // entry. Jobs of other origins must not start a history of their own.
        if (job.origin != JobOrigin::user || !is_undoable_kind(job.kind) || steps.empty()) return;
        // The item count is at least 1, even if the job listed no sources.
        HistoryEntry entry{std::move(steps), std::nullopt, std::max<std::uint64_t>(source_count, 1), job.kind,
                           std::nullopt};
        if (job.destination) entry.destination_name = final_name(*job.destination);
        push_entry(undo_stack_, std::move(entry));
        return;
    }
    const HistoryEntry& source = plan.history->entry;
    // An undo that did something moves its reverse steps to the redo stack, and a redo moves them
    // to the undo stack. The other stack is where the entry came from.
    auto& forward = plan.history->redo ? undo_stack_ : redo_stack_;
    auto& back = plan.history->redo ? redo_stack_ : undo_stack_;
    // Steps that achieved nothing leave the entry where it was, to be tried again.
    if (steps.empty())
        push_entry(back, source);
    else
        push_entry(forward, {std::move(steps), source.destination_name, source.item_count, source.kind, std::nullopt});
}

// Records a job as finished and evicts the oldest finished ones above the limit. The evicted ids
// are returned because their journal slots are guarded by another mutex; the caller passes them to
// forget_journal_order after releasing the jobs lock.
std::vector<std::string> OperationEngine::job_ended_locked(const std::string& job_id) {
    std::vector<std::string> dropped;
    finished_.push_back(job_id);
    while (finished_.size() > kMaxFinishedJobs) {
        dropped.push_back(std::move(finished_.front()));
        finished_.pop_front();
        erase_locked(dropped.back());
    }
    return dropped;
}

// A thread still writing a slot holds its own shared pointer, so erasing the map entry does not
// pull the slot from under it.
void OperationEngine::forget_journal_order(const std::vector<std::string>& job_ids) {
    if (job_ids.empty()) return;
    std::lock_guard journal(journal_mutex_);
    for (const auto& id : job_ids)
        if (auto slot = journal_slots_.find(id); slot != journal_slots_.end()) journal_slots_.erase(slot);
}

// The job must exist, as erasing the end iterator is undefined. That is why remove_job also takes
// the id out of finished_: a later eviction would otherwise try to erase it again.
void OperationEngine::erase_locked(std::string_view job_id) {
    jobs_.erase(jobs_.find(job_id));
    std::erase(creation_order_, job_id);
}

// Removing an unknown job succeeds, so dismissing twice does no harm. An active job is refused.
core::Result<void> OperationEngine::remove_job(std::string_view job_id) {
    {
        JobsLock lock(*this);
        const JobEntry* entry = find_locked(job_id);
        if (!entry) return {};
        if (!is_final(entry->record.status)) return core::fail(core::ErrorCode::InvalidInput, kDismissActiveJob);
        erase_locked(job_id);
        std::erase(finished_, job_id);
    }
    forget_journal_order({std::string(job_id)});
    return {};
}

std::optional<OperationJob> OperationEngine::find_job(std::string_view job_id) const {
    Snapshot snapshot;
    {
        JobsLock lock(*this);
        const JobEntry* entry = find_locked(job_id);
        if (!entry) return std::nullopt;
        snapshot = snapshot_locked(*entry);
    }
    return compose(snapshot);
}

// Only the snapshots are taken under the lock; the full jobs are composed afterwards, in order of
// creation.
std::vector<OperationJob> OperationEngine::list_jobs() const {
    std::vector<Snapshot> snapshots;
    {
        JobsLock lock(*this);
        snapshots.reserve(creation_order_.size());
        for (const auto& id : creation_order_)
            if (const JobEntry* entry = find_locked(id)) snapshots.push_back(snapshot_locked(*entry));
    }
    std::vector<OperationJob> jobs;
    jobs.reserve(snapshots.size());
    for (const auto& snapshot : snapshots) jobs.push_back(compose(snapshot));
    return jobs;
}

void OperationEngine::set_copy_defaults(bool preserve_timestamps, bool verify_copy) {
    std::lock_guard lock(defaults_mutex_);
    default_preserve_timestamps_ = preserve_timestamps;
    default_verify_copy_ = verify_copy;
}

CopyDefaults OperationEngine::copy_defaults() const {
    std::lock_guard lock(defaults_mutex_);
    return {default_preserve_timestamps_, default_verify_copy_};
}

void OperationEngine::set_job_listener(JobListener listener) {
    // Held through a shared pointer, so a delivery in progress can finish with the old listener
    // after it has been replaced.
    auto shared = std::make_shared<const JobListener>(std::move(listener));
    std::lock_guard lock(listener_mutex_);
    listener_ = std::move(shared);
}

// Offers a row to the job's slot. The result is null when the slot has already been given a row at
// least as new, and the caller then has nothing to write.
std::shared_ptr<OperationEngine::JournalSlot> OperationEngine::hand_row_locked(const OperationJob& job,
                                                                               std::uint64_t sequence) {
    auto& shared_slot = journal_slots_[job.id];
    if (!shared_slot) shared_slot = std::make_shared<JournalSlot>();
    if (sequence <= shared_slot->newest) return nullptr;
    shared_slot->newest = sequence;
    // Replaces a row not yet written: if 7 is pending when 9 arrives, only 9 reaches the journal.
    shared_slot->pending.emplace(job, sequence);
    return shared_slot;
}

// Needs journal_mutex_ held through lock, and no other thread writing this slot. It loops because
// a newer row can arrive while the mutex is released for the write.
void OperationEngine::write_rows_locked(std::unique_lock<std::mutex>& lock, JournalSlot& slot) {
    slot.writing = true;
    while (slot.pending) {
        auto [row, row_sequence] = std::move(*slot.pending);  // NOLINT(bugprone-unchecked-optional-access): looped on
        slot.pending.reset();
        lock.unlock();
        // The journal keeps only unfinished jobs, so a final status deletes the row instead of
        // saving it.
        if (is_final(row.status))
            (void)journal_->delete_job(row.id);
        else
            (void)journal_->save_job(row);
        lock.lock();
        // Set even if the write failed, as its result is ignored; waiters need to know only that
        // their row was dealt with.
        slot.written = row_sequence;
        journal_written_.notify_all();
    }
    slot.writing = false;
    journal_written_.notify_all();
}

void OperationEngine::journal_job(const OperationJob& job, std::uint64_t sequence) {
    if (!journal_) return;
    // Snapshots reach here after the jobs lock is released, so two threads may hand theirs over
    // out of order; a row older than the one written, or one after the job's final delete, would
    // misreport the job after a crash. One thread at a time writes a job's rows, always the
    // newest handed over; the others wait until a row at least as new as theirs is written.
    std::unique_lock lock(journal_mutex_);
    const std::shared_ptr<JournalSlot> slot = hand_row_locked(job, sequence);
    if (!slot) return;
    if (slot->writing) {
        // The second condition lets a waiter go once the writer has left its loop, even if the
        // number it waits for was not reached.
        journal_written_.wait(lock, [&] { return slot->written >= sequence || !slot->writing; });
        return;
    }
    write_rows_locked(lock, *slot);
}

// Leaves the row for another thread, so a user command does not wait for the journal.
void OperationEngine::journal_later(const OperationJob& job, std::uint64_t sequence) {
    if (!journal_) return;
    std::lock_guard lock(journal_mutex_);
    auto slot = hand_row_locked(job, sequence);
    // A thread writing this job's rows takes the new one in its loop; else the next drain does.
    if (!slot || slot->writing) return;
    deferred_rows_.push_back(std::move(slot));
    rows_deferred_ = true;
}

void OperationEngine::write_deferred_journal() {
    // A check without the mutex, so frequent calls cost little when nothing is deferred.
    if (!rows_deferred_.load()) return;
    std::unique_lock lock(journal_mutex_);
    auto slots = std::exchange(deferred_rows_, {});
    rows_deferred_ = false;
    // A slot deferred twice is listed twice, but its second visit finds nothing pending. One being
    // written is left to its writer.
    for (const auto& slot : slots)
        if (!slot->writing && slot->pending) write_rows_locked(lock, *slot);
}

void OperationEngine::publish_job_update(const OperationJob& job) {
    {
        JobsLock lock(*this);
        // Taken after the jobs lock, the same order as in announce_locked; the reverse order could
        // deadlock.
        std::lock_guard announced(announced_mutex_);
        // With no planned data the job passes through compose unchanged and is sent whole.
        announced_.push_back(Snapshot{nullptr, job, {}});
    }
    publish_announced();
}

void OperationEngine::journal_and_publish(const OperationJob& snapshot, std::uint64_t sequence) {
    journal_job(snapshot, sequence);
    publish_announced();
}

void OperationEngine::sleep(std::chrono::milliseconds duration) const {
    if (sleep_)
        sleep_(duration);
    else
        std::this_thread::sleep_for(duration);
}

std::shared_ptr<ElevationRunner> OperationEngine::elevation_runner() const {
    std::lock_guard lock(runner_mutex_);
    return runner_;
}

// Finishes a user command without writing to the journal on the caller's thread. The row must be
// deferred before anyone is woken, or the woken thread could find nothing to write and go back to
// waiting.
void OperationEngine::hand_over(const OperationJob& job, std::uint64_t sequence) {
    journal_later(job, sequence);
    publish_announced();
    // Whichever thread writes next: the worker or a run waiting for an answer (both on the
    // condition, reached through the lock so none is between its look and its wait), or the
    // current run while paused (through its flags).
    std::shared_ptr<JobFlags> current;
    {
        JobsLock lock(*this);
        if (current_job_)
            if (const JobEntry* entry = find_locked(*current_job_)) current = entry->flags;
    }
    wake_.notify_all();
    if (current) current->poke();
}

// Only a running job with a plan can be paused; in any other state the job comes back unchanged
// and without an error.
core::Result<OperationJob> OperationEngine::pause_job(std::string_view job_id) {
    Snapshot snapshot;
    std::uint64_t sequence = 0;
    {
        JobsLock lock(*this);
        TRY(JobEntry * entry, command_target(job_id));
        if (entry->record.status != JobStatus::running || !entry->plan) return compose(snapshot_locked(*entry));
        entry->flags->set_pause(true);
        entry->record.status = JobStatus::paused;
        snapshot = announce_locked(*entry, false);
        sequence = ++journal_sequence_;
    }
    OperationJob job = compose(snapshot);
    hand_over(job, sequence);
    return job;
}

// The counterpart of pause_job. Clearing the pause flag also wakes the waiting run, and a job that
// is not paused is returned as it is.
core::Result<OperationJob> OperationEngine::resume_job(std::string_view job_id) {
    Snapshot snapshot;
    std::uint64_t sequence = 0;
    {
        JobsLock lock(*this);
        TRY(JobEntry * entry, command_target(job_id));
        if (entry->record.status != JobStatus::paused) return compose(snapshot_locked(*entry));
        entry->flags->set_pause(false);
        entry->record.status = JobStatus::running;
        snapshot = announce_locked(*entry, false);
        sequence = ++journal_sequence_;
    }
    OperationJob job = compose(snapshot);
    hand_over(job, sequence);
    return job;
}

// A queued job is finished here on the spot. One that has started is only asked to stop: its
// status changes later, when the run notices the flag. A finished job is returned unchanged.
core::Result<OperationJob> OperationEngine::cancel_job(std::string_view job_id) {
    Snapshot snapshot;
    std::uint64_t sequence = 0;
    bool was_queued = false;
    std::vector<std::string> dropped;
    {
        JobsLock lock(*this);
        TRY(JobEntry * entry, command_target(job_id));
        OperationJob& job = entry->record;
        if (is_final(job.status)) return compose(snapshot_locked(*entry));
        if (job.status == JobStatus::queued) {
            was_queued = true;
            job.status = JobStatus::cancelled;
            job.finished_at = now_epoch_ms(*clock_);
            job.summary = OperationSummary{0, 0, 0, true, {}};
            job.cancel_requested = false;
            // Only pending items become cancelled; a state already settled during planning is
            // kept.
            for (std::size_t i = 0; i < entry->items.size(); ++i)
                if (entry->items[i].status == JobItemStatus::pending)
                    entry->items.edit(i).status = JobItemStatus::cancelled;
            entry->plan.reset();
            dropped = job_ended_locked(std::string(job_id));
        } else {
            // Also releases a paused run, because wait_while_paused returns on cancel.
            entry->flags->request_cancel();
            job.cancel_requested = true;
        }
        snapshot = announce_locked(*entry, false);
        sequence = ++journal_sequence_;
    }
    forget_journal_order(dropped);
    OperationJob job = compose(snapshot);
    // A queued job has no run to wake and leaves the journal; a cancel request is only shown.
    // The worker writes the queued job's delete when it next looks for work.
    if (was_queued) {
        hand_over(job, sequence);
    } else {
        publish_announced();
        wake_.notify_all();
    }
    return job;
}

// Answers the prompt a run is waiting on. The id must match the prompt now shown, so a late answer
// to an earlier conflict cannot settle a newer one.
core::Result<OperationJob> OperationEngine::resolve_conflict(std::string_view job_id,
                                                             const ConflictResolution& resolution) {
    Snapshot snapshot;
    std::uint64_t sequence = 0;
    {
        JobsLock lock(*this);
        TRY(JobEntry * entry, command_target(job_id));
        OperationJob& job = entry->record;
        if (!job.pending_conflict) return core::fail(core::ErrorCode::InvalidInput, "There is no pending conflict.");
        if (job.pending_conflict->id != resolution.conflict_id)
            return core::fail(core::ErrorCode::InvalidInput, "The conflict prompt is no longer current.");
        // The answer is stored under the same lock that clears the prompt, so the run cannot see
        // the prompt gone without finding the answer.
        conflict_answers_.insert_or_assign(resolution.conflict_id, resolution);
        job.pending_conflict.reset();
        // Any status other than waiting stays as it is.
        if (job.status == JobStatus::waiting_conflict) job.status = JobStatus::running;
        snapshot = announce_locked(*entry, false);
        sequence = ++journal_sequence_;
    }
    OperationJob job = compose(snapshot);
    hand_over(job, sequence);
    return job;
}

// Works like resolve_conflict, with its own prompt, answers and waiting status.
core::Result<OperationJob> OperationEngine::resolve_error(std::string_view job_id, const ErrorResolution& resolution) {
    Snapshot snapshot;
    std::uint64_t sequence = 0;
    {
        JobsLock lock(*this);
        TRY(JobEntry * entry, command_target(job_id));
        OperationJob& job = entry->record;
        if (!job.pending_error) return core::fail(core::ErrorCode::InvalidInput, "There is no pending error prompt.");
        if (job.pending_error->id != resolution.error_id)
            return core::fail(core::ErrorCode::InvalidInput, "The error prompt is no longer current.");
        error_answers_.insert_or_assign(resolution.error_id, resolution);
        job.pending_error.reset();
        if (job.status == JobStatus::waiting_error) job.status = JobStatus::running;
        snapshot = announce_locked(*entry, false);
        sequence = ++journal_sequence_;
    }
    OperationJob job = compose(snapshot);
    hand_over(job, sequence);
    return job;
}

// The flag is set before the jobs are cancelled and the waiters woken, so a woken thread sees that
// the engine is stopping. It does not wait for any run to end.
void OperationEngine::stop() {
    stop_ = true;
    {
        JobsLock lock(*this);
        for (auto& [id, entry] : jobs_)
            if (entry.flags) entry.flags->request_cancel();
    }
    wake_.notify_all();
}

// Applies a change in copied bytes to the job and refreshes its speed and remaining time. Updates
// reach the listener at most once per kPublishInterval; calls in between change only the stored
// record.
void OperationEngine::report_bytes(std::string_view job_id, std::int64_t delta) {
    {
        JobsLock lock(*this);
        JobEntry* entry = find_locked(job_id);
        if (!entry) return;
        OperationJob& job = entry->record;
        if (delta >= 0) {
            const auto add = static_cast<std::uint64_t>(delta);
            // Compared by subtraction, since adding first could wrap; the total stops at the
            // maximum.
            job.bytes_done = add > std::numeric_limits<std::uint64_t>::max() - job.bytes_done
                                 ? std::numeric_limits<std::uint64_t>::max()
                                 : job.bytes_done + add;
        } else {
            // Negated in unsigned arithmetic, which also works for the smallest int64 value: -5
            // gives 5. Taking away more than was done stops at 0.
            const std::uint64_t take = 0 - static_cast<std::uint64_t>(delta);
            job.bytes_done = take > job.bytes_done ? 0 : job.bytes_done - take;
        }
        const auto now = clock_->monotonic_now();
        // The first report only sets the starting point, so it yields no speed and is not
        // published.
        if (!entry->timing) entry->timing = JobTiming{job.bytes_done, 0, now, now};
        JobTiming& timing = *entry->timing;
        const double seconds = std::chrono::duration<double>(now - timing.sample_time).count();
        if (seconds >= std::chrono::duration<double>(kRateSampleInterval).count()) {
            // Bytes taken back since the last sample count as no movement instead of a negative
            // speed.
            const double moved = job.bytes_done > timing.sample_bytes
                                     ? static_cast<double>(job.bytes_done - timing.sample_bytes)
                                     : 0;
            const double instant = moved / seconds;
            // The first measured speed is used as it is; later ones are blended with the previous
            // rate so the display does not jump.
            timing.rate = timing.rate <= 0 ? instant : kRateSmoothing * instant + (1 - kRateSmoothing) * timing.rate;
            timing.sample_time = now;
            timing.sample_bytes = job.bytes_done;
            job.bytes_per_sec = saturating_u64(timing.rate);
            // 1000 bytes left at 500 bytes per second give 1000 / 500 * 1000 = 2000 ms. At a rate
            // of 1 or less the estimate would be meaningless, so it is cleared.
            if (job.bytes_done < job.bytes_total && timing.rate > 1)
                job.eta_ms = saturating_u64(static_cast<double>(job.bytes_total - job.bytes_done) / timing.rate * 1000);
            else if (job.bytes_total > 0 && job.bytes_done >= job.bytes_total)
                job.eta_ms = 0;
            else
                job.eta_ms.reset();
        }
        if (now - timing.publish_time < kPublishInterval) return;
        timing.publish_time = now;
        (void)announce_locked(*entry, false);
    }
    publish_announced();
}

}  // namespace tervane::ops
