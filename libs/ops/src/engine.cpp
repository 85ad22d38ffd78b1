#include "tervane/ops/engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "tervane/core/uuid.hpp"
#include "tervane/ops/epoch_time.hpp"
#include "tervane/ops/path_safety.hpp"

namespace tervane::ops {
namespace {

std::uint64_t saturating_u64(double value) {
    if (!(value > 0)) return 0;
    if (value >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

std::string first_step_path(const UndoStep& step) {
    if (const auto* move = std::get_if<MoveStep>(&step)) return move->from;
    if (const auto* recycle = std::get_if<RecycleStep>(&step)) return recycle->path;
    return std::get<RestoreStep>(step).original_path;
}

}  // namespace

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

core::Result<void> OperationJournal::add_temp_files(std::string_view job_id, const std::vector<std::string>& paths) {
    core::Result<void> result;
    for (const auto& path : paths)
        if (auto added = add_temp_file(job_id, path); !added && result) result = std::move(added);
    return result;
}

core::Result<void> OperationJournal::remove_temp_files(std::string_view job_id,
                                                       const std::vector<std::string>& paths) {
    core::Result<void> result;
    for (const auto& path : paths)
        if (auto removed = remove_temp_file(job_id, path); !removed && result) result = std::move(removed);
    return result;
}

void JobHandle::report_bytes_done(std::uint64_t bytes_done) const {
    if (engine) engine->raise_job_bytes_done(job_id, bytes_done);
}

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
        std::lock_guard lock(defaults_mutex_);
        preserve_timestamps = request.preserve_timestamps.value_or(default_preserve_timestamps_);
        verify_copy = request.verify_copy.value_or(default_verify_copy_);
    }
    OperationJob job;
    job.id = core::new_uuid_v4();
    TRY(auto planned, planner_->plan(request, job.id));

    job.kind = request.kind;
    job.sources = std::move(planned.sources);
    job.destination = std::move(planned.destination);
    job.items = std::move(planned.items);
    job.created_at = now_epoch_ms(*clock_);
    job.total_items = job.items.size();
    for (const auto& item : job.items) job.bytes_total += item.bytes_total;
    job.undoable = is_undoable_kind(job.kind);

    return enqueue_planned_job(
        std::move(job), JobPlan{std::move(planned.body), preserve_timestamps, verify_copy, JobOrigin::user, request.kind, std::nullopt});
}

OperationJob OperationEngine::enqueue_planned_job(OperationJob job, JobPlan plan) {
    std::uint64_t sequence = 0;
    {
        std::lock_guard lock(jobs_mutex_);
        sequence = queue_locked(job, std::move(plan));
        // What was undone cannot be redone over a new operation's effects.
        redo_stack_.clear();
    }
    journal_and_publish(job, sequence);
    announce_queued(job.id);
    return job;
}

std::uint64_t OperationEngine::queue_locked(const OperationJob& job, JobPlan plan) {
    // The worker leaves it until its queued row is written, so that row never follows the rows
    // of its run.
    unannounced_.insert(job.id);
    jobs_.push_back(job);
    plans_.insert_or_assign(job.id, std::move(plan));
    flags_.insert_or_assign(job.id, std::make_shared<JobFlags>());
    return ++journal_sequence_;
}

void OperationEngine::announce_queued(const std::string& job_id) {
    {
        std::lock_guard lock(jobs_mutex_);
        unannounced_.erase(job_id);
    }
    wake_.notify_all();
}

std::vector<JobItem> OperationEngine::undo_job_items(const HistoryEntry& entry, std::string_view job_id) const {
    std::vector<JobItem> items;
    const std::string prefix = "item-" + std::string(job_id.substr(0, 8)) + "-";
    // One listing of the Recycle Bin serves every restore step.
    std::optional<std::vector<TrashItem>> listed;
    for (const auto& step : entry.steps) {
        JobItem item;
        item.id = prefix + std::to_string(items.size());
        item.kind = "file";
        if (const auto* restore = std::get_if<RestoreStep>(&step)) {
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

core::Result<OperationJob> OperationEngine::undo_or_redo(bool redo) {
    for (;;) {
        std::optional<HistoryEntry> newest;
        std::uint64_t sequence = 0;
        {
            std::lock_guard lock(jobs_mutex_);
            const auto& stack = redo ? redo_stack_ : undo_stack_;
            if (stack.empty()) return core::fail(core::ErrorCode::InvalidInput, redo ? kNothingToRedo : kNothingToUndo);
            newest = stack.back();
        }
        OperationJob job;
        job.id = core::new_uuid_v4();
        job.kind = newest->kind;
        job.origin = redo ? JobOrigin::redo : JobOrigin::undo;
        job.items = undo_job_items(*newest, job.id);
        job.sources = {first_step_path(newest->steps.front())};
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
        JobPlan plan{std::move(body), defaults.preserve_timestamps, defaults.verify_copy, job.origin, job.kind,
                     HistorySource{*newest, redo}};
        {
            std::lock_guard lock(jobs_mutex_);
            auto& stack = redo ? redo_stack_ : undo_stack_;
            // Another undo took this entry while the Trash was read: look again.
            if (stack.empty() || stack.back() != *newest) continue;
            stack.pop_back();
            sequence = queue_locked(job, std::move(plan));
        }
        journal_and_publish(job, sequence);
        announce_queued(job.id);
        return job;
    }
}

OperationHistory OperationEngine::history() const {
    std::lock_guard lock(jobs_mutex_);
    OperationHistory history;
    if (!undo_stack_.empty()) history.undo = history_summary(undo_stack_.back());
    if (!redo_stack_.empty()) history.redo = history_summary(redo_stack_.back());
    return history;
}

void OperationEngine::update_history(const OperationJob& job, const JobPlan& plan, std::vector<UndoStep> steps) {
    if (job.status == JobStatus::failed) return;
    if (!plan.history) {
        if (job.origin != JobOrigin::user || !is_undoable_kind(job.kind) || steps.empty()) return;
        HistoryEntry entry{std::move(steps), std::nullopt, std::max<std::uint64_t>(job.sources.size(), 1), job.kind};
        if (job.destination) entry.destination_name = final_name(*job.destination);
        undo_stack_.push_back(std::move(entry));
        return;
    }
    const HistoryEntry& source = plan.history->entry;
    auto& forward = plan.history->redo ? undo_stack_ : redo_stack_;
    auto& back = plan.history->redo ? redo_stack_ : undo_stack_;
    // Steps that achieved nothing leave the entry where it was, to be tried again.
    if (steps.empty())
        back.push_back(source);
    else
        forward.push_back({std::move(steps), source.destination_name, source.item_count, source.kind});
}

core::Result<void> OperationEngine::remove_job(std::string_view job_id) {
    {
        std::lock_guard lock(jobs_mutex_);
        const auto found =
            std::find_if(jobs_.begin(), jobs_.end(), [&](const OperationJob& job) { return job.id == job_id; });
        if (found == jobs_.end()) return {};
        if (!is_final(found->status)) return core::fail(core::ErrorCode::InvalidInput, kDismissActiveJob);
        jobs_.erase(found);
        if (auto timing = timing_.find(job_id); timing != timing_.end()) timing_.erase(timing);
    }
    std::lock_guard order(journal_order_mutex_);
    if (auto last = journalled_.find(job_id); last != journalled_.end()) journalled_.erase(last);
    return {};
}

std::optional<OperationJob> OperationEngine::find_job(std::string_view job_id) const {
    std::lock_guard lock(jobs_mutex_);
    const OperationJob* job = find_locked(job_id);
    if (!job) return std::nullopt;
    return *job;
}

std::vector<OperationJob> OperationEngine::list_jobs() const {
    std::lock_guard lock(jobs_mutex_);
    return jobs_;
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
    auto shared = std::make_shared<const JobListener>(std::move(listener));
    std::lock_guard lock(listener_mutex_);
    listener_ = std::move(shared);
}

void OperationEngine::journal_job(const OperationJob& job, std::uint64_t sequence) {
    if (!journal_) return;
    // Snapshots reach here after the jobs lock is released, so two threads may hand theirs over
    // out of order; a row older than the one written, or one after the job's final delete, would
    // misreport the job after a crash.
    std::lock_guard order(journal_order_mutex_);
    auto [last, first] = journalled_.try_emplace(job.id, sequence);
    if (!first && last->second > sequence) return;
    last->second = sequence;
    if (is_final(job.status))
        (void)journal_->delete_job(job.id);
    else
        (void)journal_->save_job(job);
}

void OperationEngine::add_temp_files(std::string_view job_id, const std::vector<std::string>& paths) {
    if (journal_ && !paths.empty()) (void)journal_->add_temp_files(job_id, paths);
}

void OperationEngine::remove_temp_files(std::string_view job_id, const std::vector<std::string>& paths) {
    if (journal_ && !paths.empty()) (void)journal_->remove_temp_files(job_id, paths);
}

void OperationEngine::set_current_path(std::string_view job_id, const std::string& path) {
    OperationJob snapshot;
    {
        std::lock_guard lock(jobs_mutex_);
        OperationJob* job = find_locked(job_id);
        if (!job) return;
        job->current_path = path;
        const auto now = clock_->monotonic_now();
        // A job without a timing record publishes its first path at once.
        auto [timing, created] =
            timing_.try_emplace(std::string(job_id), JobTiming{job->bytes_done, 0, now - kCurrentPathInterval, now});
        if (now - timing->second.publish_time < kCurrentPathInterval) return;
        timing->second.publish_time = now;
        snapshot = *job;
    }
    publish_job_update(std::move(snapshot));
}

void OperationEngine::publish_job_update(OperationJob job) {
    std::shared_ptr<const JobListener> listener;
    {
        std::lock_guard lock(listener_mutex_);
        listener = listener_;
    }
    if (listener && *listener) (*listener)(std::move(job));
}

void OperationEngine::journal_and_publish(const OperationJob& snapshot, std::uint64_t sequence) {
    journal_job(snapshot, sequence);
    publish_job_update(snapshot);
}

void OperationEngine::sleep(std::chrono::milliseconds duration) const {
    if (sleep_)
        sleep_(duration);
    else
        std::this_thread::sleep_for(duration);
}

core::Result<void> OperationEngine::check_pause_cancel(const JobFlags& flags) const {
    while (flags.pause.load() && !flags.cancel.load()) sleep(kPauseStep);
    if (flags.cancel.load()) return core::fail(core::ErrorCode::Cancelled, kCancelledMessage);
    return {};
}

std::shared_ptr<ElevationRunner> OperationEngine::elevation_runner() const {
    std::lock_guard lock(runner_mutex_);
    return runner_;
}

OperationJob* OperationEngine::find_locked(std::string_view job_id) {
    for (auto& job : jobs_)
        if (job.id == job_id) return &job;
    return nullptr;
}

const OperationJob* OperationEngine::find_locked(std::string_view job_id) const {
    for (const auto& job : jobs_)
        if (job.id == job_id) return &job;
    return nullptr;
}

core::Result<OperationJob*> OperationEngine::command_target(std::string_view job_id) {
    OperationJob* job = find_locked(job_id);
    if (!job) return core::fail(core::ErrorCode::NotFound, kJobGone);
    return job;
}

core::Result<OperationJob> OperationEngine::pause_job(std::string_view job_id) {
    OperationJob snapshot;
    std::uint64_t sequence = 0;
    {
        std::lock_guard lock(jobs_mutex_);
        TRY(OperationJob * job, command_target(job_id));
        if (job->status != JobStatus::running) return *job;
        auto flags = flags_.find(job_id);
        if (flags == flags_.end()) return core::fail(core::ErrorCode::InvalidInput, "The operation is not running.");
        flags->second->pause = true;
        job->status = JobStatus::paused;
        snapshot = *job;
        sequence = ++journal_sequence_;
    }
    journal_and_publish(snapshot, sequence);
    wake_.notify_all();
    return snapshot;
}

core::Result<OperationJob> OperationEngine::resume_job(std::string_view job_id) {
    OperationJob snapshot;
    std::uint64_t sequence = 0;
    {
        std::lock_guard lock(jobs_mutex_);
        TRY(OperationJob * job, command_target(job_id));
        if (job->status != JobStatus::paused) return *job;
        if (auto flags = flags_.find(job_id); flags != flags_.end()) flags->second->pause = false;
        job->status = JobStatus::running;
        snapshot = *job;
        sequence = ++journal_sequence_;
    }
    journal_and_publish(snapshot, sequence);
    wake_.notify_all();
    return snapshot;
}

core::Result<OperationJob> OperationEngine::cancel_job(std::string_view job_id) {
    OperationJob snapshot;
    std::uint64_t sequence = 0;
    bool was_queued = false;
    {
        std::lock_guard lock(jobs_mutex_);
        TRY(OperationJob * job, command_target(job_id));
        if (is_final(job->status)) return *job;
        if (job->status == JobStatus::queued) {
            was_queued = true;
            job->status = JobStatus::cancelled;
            job->finished_at = now_epoch_ms(*clock_);
            job->summary = OperationSummary{0, 0, 0, true, {}};
            job->cancel_requested = false;
            for (auto& item : job->items)
                if (item.status == JobItemStatus::pending) item.status = JobItemStatus::cancelled;
            if (auto plan = plans_.find(job_id); plan != plans_.end()) plans_.erase(plan);
            if (auto flags = flags_.find(job_id); flags != flags_.end()) flags_.erase(flags);
        } else {
            if (auto flags = flags_.find(job_id); flags != flags_.end()) flags->second->cancel = true;
            job->cancel_requested = true;
        }
        snapshot = *job;
        sequence = ++journal_sequence_;
    }
    // A queued job has no run to wake and leaves the journal; a cancel request is only shown.
    if (was_queued) {
        journal_job(snapshot, sequence);
        publish_job_update(snapshot);
    } else {
        publish_job_update(snapshot);
        wake_.notify_all();
    }
    return snapshot;
}

core::Result<OperationJob> OperationEngine::resolve_conflict(std::string_view job_id,
                                                             const ConflictResolution& resolution) {
    OperationJob snapshot;
    std::uint64_t sequence = 0;
    {
        std::lock_guard lock(jobs_mutex_);
        TRY(OperationJob * job, command_target(job_id));
        if (!job->pending_conflict)
            return core::fail(core::ErrorCode::InvalidInput, "There is no pending conflict.");
        if (job->pending_conflict->id != resolution.conflict_id)
            return core::fail(core::ErrorCode::InvalidInput, "The conflict prompt is no longer current.");
        conflict_answers_.insert_or_assign(resolution.conflict_id, resolution);
        job->pending_conflict.reset();
        if (job->status == JobStatus::waiting_conflict) job->status = JobStatus::running;
        snapshot = *job;
        sequence = ++journal_sequence_;
    }
    journal_and_publish(snapshot, sequence);
    wake_.notify_all();
    return snapshot;
}

core::Result<OperationJob> OperationEngine::resolve_error(std::string_view job_id, const ErrorResolution& resolution) {
    OperationJob snapshot;
    std::uint64_t sequence = 0;
    {
        std::lock_guard lock(jobs_mutex_);
        TRY(OperationJob * job, command_target(job_id));
        if (!job->pending_error) return core::fail(core::ErrorCode::InvalidInput, "There is no pending error prompt.");
        if (job->pending_error->id != resolution.error_id)
            return core::fail(core::ErrorCode::InvalidInput, "The error prompt is no longer current.");
        error_answers_.insert_or_assign(resolution.error_id, resolution);
        job->pending_error.reset();
        if (job->status == JobStatus::waiting_error) job->status = JobStatus::running;
        snapshot = *job;
        sequence = ++journal_sequence_;
    }
    journal_and_publish(snapshot, sequence);
    wake_.notify_all();
    return snapshot;
}

void OperationEngine::stop() {
    stop_ = true;
    {
        std::lock_guard lock(jobs_mutex_);
        for (auto& [id, flags] : flags_) flags->cancel = true;
    }
    wake_.notify_all();
}

void OperationEngine::update_job(std::string_view job_id, const std::function<void(OperationJob&)>& change,
                                 Announce announce) {
    OperationJob snapshot;
    std::uint64_t sequence = 0;
    {
        std::lock_guard lock(jobs_mutex_);
        OperationJob* job = find_locked(job_id);
        if (!job) return;
        change(*job);
        const auto now = clock_->monotonic_now();
        auto timing = timing_.find(job_id);
        if (timing != timing_.end()) {
            if (announce == Announce::when_due && now - timing->second.publish_time < kPublishInterval) return;
            timing->second.publish_time = now;
        }
        snapshot = *job;
        sequence = ++journal_sequence_;
    }
    if (announce == Announce::state_change) journal_job(snapshot, sequence);
    publish_job_update(std::move(snapshot));
}

template <class Answer>
std::optional<Answer> OperationEngine::take_answer(std::map<std::string, Answer>& answers, const std::string& prompt_id,
                                                   const JobFlags& flags) {
    std::unique_lock lock(jobs_mutex_);
    for (;;) {
        if (auto found = answers.find(prompt_id); found != answers.end()) {
            Answer answer = std::move(found->second);
            answers.erase(found);
            return answer;
        }
        if (flags.cancel.load() || stop_.load()) return std::nullopt;
        wake_.wait(lock);
    }
}

std::optional<ConflictResolution> OperationEngine::take_conflict_answer(const std::string& prompt_id,
                                                                        const JobFlags& flags) {
    return take_answer(conflict_answers_, prompt_id, flags);
}

std::optional<ErrorResolution> OperationEngine::take_error_answer(const std::string& prompt_id, const JobFlags& flags) {
    return take_answer(error_answers_, prompt_id, flags);
}

void OperationEngine::report_job_bytes(std::string_view job_id, std::int64_t delta) {
    OperationJob snapshot;
    {
        std::lock_guard lock(jobs_mutex_);
        OperationJob* job = find_locked(job_id);
        if (!job) return;
        if (delta >= 0) {
            const auto add = static_cast<std::uint64_t>(delta);
            job->bytes_done = add > std::numeric_limits<std::uint64_t>::max() - job->bytes_done
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : job->bytes_done + add;
        } else {
            const std::uint64_t take = 0 - static_cast<std::uint64_t>(delta);
            job->bytes_done = take > job->bytes_done ? 0 : job->bytes_done - take;
        }
        const auto now = clock_->monotonic_now();
        auto [entry, created] = timing_.try_emplace(std::string(job_id), JobTiming{job->bytes_done, 0, now, now});
        JobTiming& timing = entry->second;
        const double seconds = std::chrono::duration<double>(now - timing.sample_time).count();
        if (seconds >= std::chrono::duration<double>(kRateSampleInterval).count()) {
            const double moved =
                job->bytes_done > timing.sample_bytes ? static_cast<double>(job->bytes_done - timing.sample_bytes) : 0;
            const double instant = moved / seconds;
            timing.rate = timing.rate <= 0 ? instant : kRateSmoothing * instant + (1 - kRateSmoothing) * timing.rate;
            timing.sample_time = now;
            timing.sample_bytes = job->bytes_done;
            job->bytes_per_sec = saturating_u64(timing.rate);
            if (job->bytes_done < job->bytes_total && timing.rate > 1)
                job->eta_ms = saturating_u64(static_cast<double>(job->bytes_total - job->bytes_done) / timing.rate * 1000);
            else if (job->bytes_total > 0 && job->bytes_done >= job->bytes_total)
                job->eta_ms = 0;
            else
                job->eta_ms.reset();
        }
        if (now - timing.publish_time < kPublishInterval) return;
        timing.publish_time = now;
        snapshot = *job;
    }
    publish_job_update(std::move(snapshot));
}

void OperationEngine::raise_job_bytes_done(std::string_view job_id, std::uint64_t bytes_done) {
    std::uint64_t current = 0;
    {
        std::lock_guard lock(jobs_mutex_);
        if (const OperationJob* job = find_locked(job_id)) current = job->bytes_done;
    }
    if (bytes_done > current) report_job_bytes(job_id, static_cast<std::int64_t>(bytes_done - current));
}

}  // namespace tervane::ops
