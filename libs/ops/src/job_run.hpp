#pragma once
// The engine's private parts shared by its source files: the timed jobs lock, the run port that
// a job's task body gets, what a run leaves for its finalisation, and the one way a job is
// changed under the lock and announced after it.

#include <chrono>
#include <mutex>

#include "tervane/ops/engine.hpp"

namespace tervane::ops {

// The jobs lock, adding the time it was held to the engine's total.
class OperationEngine::JobsLock {
public:
    explicit JobsLock(const OperationEngine& engine)
        : engine_(engine), lock_(engine.jobs_mutex_), start_(std::chrono::steady_clock::now()) {}
    JobsLock(const JobsLock&) = delete;
    JobsLock& operator=(const JobsLock&) = delete;
    ~JobsLock() {
        const auto held = std::chrono::steady_clock::now() - start_;
        engine_.lock_held_ns_ += std::chrono::duration_cast<std::chrono::nanoseconds>(held).count();
    }

private:
    const OperationEngine& engine_;
    std::lock_guard<std::mutex> lock_;
    std::chrono::steady_clock::time_point start_;
};

// What one run leaves for the finalisation.
struct OperationEngine::RunResult {
    std::vector<JobErrorRecord> errors;
    UndoLog undo_log;
    std::vector<std::string> created_paths;
    std::vector<std::string> warnings;
    std::optional<core::TervaneError> fatal_error;
    std::chrono::steady_clock::duration elapsed{};
    bool cancelled = false;
};

class OperationEngine::JobRun final : public RunPort {
public:
    JobRun(OperationEngine& engine, std::string job_id, std::shared_ptr<const Planned> planned,
           std::shared_ptr<JobFlags> flags)
        : engine_(engine), job_id_(std::move(job_id)), planned_(std::move(planned)), flags_(std::move(flags)) {}
    JobRun(const JobRun&) = delete;
    JobRun& operator=(const JobRun&) = delete;
    // The rows of parts released since the last part was journalled go.
    ~JobRun() override;

    const std::vector<JobItem>& planned_items() const override { return planned_->items; }
    core::Result<void> checkpoint() override;
    void sleep(std::chrono::milliseconds duration) override { engine_.sleep(duration); }
    const core::Clock& clock() const override { return *engine_.clock_; }
    void item_started(std::uint64_t index) override;
    void item_finished(std::uint64_t index, JobItemStatus status, std::optional<JobErrorRecord> error,
                       const std::optional<std::string>& written_path) override;
    void item_error(std::uint64_t index, const JobErrorRecord& record) override;
    void items_measured(const std::vector<MeasuredItem>& items, std::uint64_t total, bool restart_bytes_done) override;
    std::uint64_t bytes_total() const override;
    void add_warning(std::string warning) override;
    void report_bytes(std::int64_t delta) override { engine_.report_bytes(job_id_, delta); }
    void raise_bytes_done(std::uint64_t bytes_done) override;
    void set_current_path(const std::string& path) override;
    void all_items_written(const std::string& path) override;
    std::optional<ConflictResolution> ask_conflict(const ConflictInfo& question) override;
    std::optional<ErrorResolution> ask_error(const ErrorPrompt& question) override;
    void add_temp_files(const std::vector<std::string>& paths) override;
    void remove_temp_files(const std::vector<std::string>& paths) override;
    void copy_thread_started() override;

private:
    OperationEngine& engine_;
    const std::string job_id_;
    const std::shared_ptr<const Planned> planned_;
    const std::shared_ptr<JobFlags> flags_;
    std::mutex released_mutex_;
    std::vector<std::string> released_;  // part rows still to drop from the journal
};

template <class Change>
void OperationEngine::change_job(std::string_view job_id, Announce announce, Change&& change) {
    std::optional<Snapshot> snapshot;
    std::uint64_t sequence = 0;
    {
        JobsLock lock(*this);
        JobEntry* entry = find_locked(job_id);
        if (!entry) return;
        change(*entry);
        if (!due_locked(*entry, announce, kPublishInterval)) return;
        snapshot = announce_locked(*entry, false);
        sequence = ++journal_sequence_;
    }
    // Only the journal needs the whole job, and only at a change of state.
    if (announce == Announce::state_change) journal_job(compose(*snapshot), sequence);
    publish_announced();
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
        if (rows_deferred_.load()) {
            lock.unlock();
            write_deferred_journal();
            lock.lock();
            continue;
        }
        wake_.wait(lock);
    }
}

}  // namespace tervane::ops
