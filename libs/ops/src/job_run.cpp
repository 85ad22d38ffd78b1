// The run port of one job: each call finds the job by id under the jobs lock, changes only its
// status, and announces it after the lock is released.

#include <limits>

#include "job_run.hpp"

namespace tervane::ops {

core::Result<void> OperationEngine::JobRun::checkpoint() {
    // The journal rows of job control are written here, on the job's own lane.
    engine_.write_deferred_journal();
    flags_->wait_while_paused([this] { engine_.write_deferred_journal(); });
    if (flags_->cancel.load()) return core::fail(core::ErrorCode::Cancelled, kCancelledMessage);
    return {};
}

void OperationEngine::JobRun::item_started(std::uint64_t index) {
    engine_.change_job(job_id_, Announce::when_due, [&](JobEntry& entry) {
        if (index < entry.items.size()) {
            entry.items.edit(index).status = JobItemStatus::active;
            entry.record.current_path = planned_->items[index].source;
        } else {
            entry.record.current_path = std::string();
        }
    });
}

void OperationEngine::JobRun::item_finished(std::uint64_t index, JobItemStatus status,
                                            std::optional<JobErrorRecord> error,
                                            const std::optional<std::string>& written_path) {
    engine_.change_job(job_id_, Announce::when_due, [&](JobEntry& entry) {
        if (index < entry.items.size()) {
            ItemState& item = entry.items.edit(index);
            item.status = status;
            item.error = std::move(error);
            item.bytes_done = item.bytes_total;
            // The path really written (a kept-both copy's own name), which what follows the
            // job acts on; a skipped item's planned destination may be an unrelated file.
            if (written_path && status == JobItemStatus::done && written_path != planned_->items[index].destination)
                item.written = *written_path;
        }
        OperationJob& job = entry.record;
        if (status == JobItemStatus::done) ++job.completed_items;
        if (status == JobItemStatus::skipped) ++job.skipped_items;
        if (status == JobItemStatus::failed) ++job.failed_items;
    });
}

void OperationEngine::JobRun::item_error(std::uint64_t index, const JobErrorRecord& record) {
    engine_.change_job(job_id_, Announce::when_due, [&](JobEntry& entry) {
        if (index < entry.items.size() && !entry.items[index].error) entry.items.edit(index).error = record;
    });
}

void OperationEngine::JobRun::items_measured(const std::vector<MeasuredItem>& items, std::uint64_t total,
                                             bool restart_bytes_done) {
    engine_.change_job(job_id_, Announce::state_change, [&](JobEntry& entry) {
        for (std::size_t i = 0; i < items.size() && i < entry.items.size(); ++i) {
            // An item measured as planned (a plain file) is no change for the next update to carry.
            if (entry.items[i].bytes_total == items[i].bytes && entry.items[i].kind == items[i].kind) continue;
            ItemState& item = entry.items.edit(i);
            item.bytes_total = items[i].bytes;
            item.kind = items[i].kind;
        }
        entry.record.bytes_total = total;
        if (restart_bytes_done) entry.record.bytes_done = 0;
    });
}

std::uint64_t OperationEngine::JobRun::bytes_total() const {
    JobsLock lock(engine_);
    const JobEntry* entry = engine_.find_locked(job_id_);
    return entry ? entry->record.bytes_total : 0;
}

void OperationEngine::JobRun::add_warning(std::string warning) {
    engine_.change_job(job_id_, Announce::publish_now,
                       [&](JobEntry& entry) { entry.record.warnings.push_back(std::move(warning)); });
}

void OperationEngine::JobRun::raise_bytes_done(std::uint64_t bytes_done) {
    std::uint64_t current = 0;
    {
        JobsLock lock(engine_);
        if (const JobEntry* entry = engine_.find_locked(job_id_)) current = entry->record.bytes_done;
    }
    if (bytes_done > current) report_bytes(static_cast<std::int64_t>(bytes_done - current));
}

void OperationEngine::JobRun::set_current_path(const std::string& path) {
    {
        JobsLock lock(engine_);
        JobEntry* entry = engine_.find_locked(job_id_);
        if (!entry) return;
        entry->record.current_path = path;
        if (!engine_.due_locked(*entry, Announce::when_due, kCurrentPathInterval)) return;
        (void)engine_.announce_locked(*entry, false);
    }
    engine_.publish_announced();
}

void OperationEngine::JobRun::all_items_written(const std::string& path) {
    engine_.change_job(job_id_, Announce::state_change, [&](JobEntry& entry) {
        for (std::size_t i = 0; i < entry.items.size(); ++i) {
            ItemState& item = entry.items.edit(i);
            item.status = JobItemStatus::done;
            item.bytes_done = item.bytes_total;
            if (path != planned_->items[i].destination) item.written = path;
        }
        OperationJob& job = entry.record;
        job.destination = path;
        job.current_path.reset();
        job.completed_items = job.total_items;
        job.bytes_done = job.bytes_total;
    });
}

std::optional<ConflictResolution> OperationEngine::JobRun::ask_conflict(const ConflictInfo& question) {
    engine_.change_job(job_id_, Announce::state_change, [&](JobEntry& entry) {
        entry.record.status = JobStatus::waiting_conflict;
        entry.record.pending_conflict = question;
    });
    auto answer = engine_.take_answer(engine_.conflict_answers_, question.id, *flags_);
    engine_.change_job(job_id_, Announce::state_change, [](JobEntry& entry) {
        entry.record.pending_conflict.reset();
        entry.record.status = JobStatus::running;
    });
    return answer;
}

std::optional<ErrorResolution> OperationEngine::JobRun::ask_error(const ErrorPrompt& question) {
    engine_.change_job(job_id_, Announce::state_change, [&](JobEntry& entry) {
        entry.record.status = JobStatus::waiting_error;
        entry.record.pending_error = question;
    });
    auto answer = engine_.take_answer(engine_.error_answers_, question.id, *flags_);
    engine_.change_job(job_id_, Announce::state_change, [](JobEntry& entry) {
        entry.record.pending_error.reset();
        entry.record.status = JobStatus::running;
    });
    return answer;
}

OperationEngine::JobRun::~JobRun() {
    const std::lock_guard lock(released_mutex_);
    if (engine_.journal_ && !released_.empty()) (void)engine_.journal_->remove_temp_files(job_id_, released_);
}

void OperationEngine::JobRun::add_temp_files(const std::vector<std::string>& paths) {
    if (!engine_.journal_ || paths.empty()) return;
    const std::lock_guard lock(released_mutex_);
    if (released_.empty()) {
        (void)engine_.journal_->add_temp_files(job_id_, paths);
        return;
    }
    (void)engine_.journal_->replace_temp_files(job_id_, released_, paths);
    released_.clear();
}

// A released part no longer exists under its name (renamed into place or removed), so a row left
// behind by a crash costs the start's cleanup a removal that finds nothing. Its row therefore goes
// with the next part's, or when the job's run ends, in one commit instead of one each.
void OperationEngine::JobRun::remove_temp_files(const std::vector<std::string>& paths) {
    if (!engine_.journal_ || paths.empty()) return;
    const std::lock_guard lock(released_mutex_);
    released_.insert(released_.end(), paths.begin(), paths.end());
}

void OperationEngine::JobRun::copy_thread_started() {
    if (engine_.copy_thread_started_) engine_.copy_thread_started_();
}

}  // namespace tervane::ops
