#pragma once
// The operation engine: the jobs, found by id, and the queue, under one jobs lock with a
// condition variable that wakes every waiter at once; the per-job plans, flags, timings and
// prompt answers; the listener, journal and elevation-runner slots; and the worker loop that
// runs queued jobs one at a time, oldest first. A job's planned items are fixed once planned and
// shared read-only with its run; only their status changes under the lock. Task bodies reach
// the job through a narrow run port (run_port.hpp). Snapshots are copied under the jobs lock and
// handed to the journal and the listener only after it is released, so either may call back.
// The listener hears them in the order they were taken, the whole job when it is queued and
// when it ends, and in between only what changed.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/ops/engine_hooks.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/ops/item_states.hpp"
#include "tervane/ops/operation_records.hpp"
#include "tervane/ops/run_context.hpp"
#include "tervane/ops/run_port.hpp"
#include "tervane/ops/undo_history.hpp"

namespace tervane::ops {

inline constexpr std::string_view kEngineLogTarget = "tervane_ops::engine";
// A job's current path is published at most this often.
inline constexpr std::chrono::milliseconds kCurrentPathInterval{60};
// The transient retry waits in steps this long, with a checkpoint before each.
inline constexpr std::chrono::milliseconds kRetryWaitStep{10};
// Finished jobs kept in the list; past it the oldest finished one is dropped as a dismissal
// would, so a long session's list (and every listing of it) stays bounded.
inline constexpr std::size_t kMaxFinishedJobs = 200;
// Progress snapshots of one job are published at most this often.
inline constexpr std::chrono::milliseconds kPublishInterval{50};
// The transfer rate is sampled at most this often.
inline constexpr std::chrono::milliseconds kRateSampleInterval{250};
// The weight of the newest rate sample.
inline constexpr double kRateSmoothing = 0.3;

inline constexpr std::string_view kCancelledMessage = "The operation was cancelled.";
inline constexpr std::string_view kJobGone = "The operation no longer exists.";

// What the listener hears of a job. Whole: `change.job` is the job as find_job answers it and
// no item is listed. Otherwise `change.job` is the record without its sources and items, and
// `change.changed_items` holds the items edited since the job's previous update.
struct JobUpdate {
    bool whole = true;
    OperationJobChange change;
};
using JobListener = std::function<void(const JobUpdate& update)>;
// Waits the given time; tests move a fake clock instead.
using Sleeper = std::function<void(std::chrono::milliseconds)>;

struct EngineSeams {
    std::shared_ptr<const core::Clock> clock = core::system_clock();
    Sleeper sleep;                            // empty: the thread sleeps
    std::shared_ptr<FileSystem> file_system;  // empty: the Linux body
    // Called by each copy thread of a batch as it starts.
    std::function<void()> copy_thread_started;
    // How undo and redo reach the Trash; empty: the user's Trash.
    std::shared_ptr<const UndoTrash> undo_trash;
};

struct CopyDefaults {
    bool preserve_timestamps = true;
    bool verify_copy = false;
};

inline constexpr std::string_view kDismissActiveJob = "Cancel the operation before dismissing it.";

// Whether the failed items of a finished job can be tried again as a new request: only a job the
// user started, of a kind whose request its items rebuild. A rename, create, extract or compress
// needs what only its request held; an undo or redo has steps, not a request.
bool retry_rebuilds_request(OperationKind kind, JobOrigin origin);

struct JobPlan {
    std::shared_ptr<TaskBody> body;
    bool preserve_timestamps = true;
    bool verify_copy = false;
    JobOrigin origin = JobOrigin::user;
    OperationKind kind = OperationKind::copy;
    // Only for undo and redo jobs: the entry they were made from.
    std::optional<HistorySource> history;
};

struct JobTiming {
    std::uint64_t sample_bytes = 0;
    double rate = 0;  // smoothed bytes per second
    std::chrono::steady_clock::time_point publish_time;
    std::chrono::steady_clock::time_point sample_time;
};

// How a change of a running job is announced.
enum class Announce {
    // Published when the publish interval has passed since the job's last snapshot.
    when_due,
    // A change of state: journalled and published at once.
    state_change,
    // Published at once, not journalled.
    publish_now,
};

class OperationEngine {
public:
    OperationEngine(std::shared_ptr<OperationPlanner> planner, std::shared_ptr<OperationJournal> journal,
                    std::shared_ptr<ElevationRunner> runner, EngineSeams seams = {});
    OperationEngine(const OperationEngine&) = delete;
    OperationEngine& operator=(const OperationEngine&) = delete;

    // Plans the request before anything is stored; a planning error leaves no trace.
    core::Result<OperationJob> enqueue_operation(const OperationRequest& request);
    std::optional<OperationJob> find_job(std::string_view job_id) const;
    std::vector<OperationJob> list_jobs() const;

    // Queues the newest entry of the undo (or redo) stack as a job of its own. The Trash is
    // listed and the items examined before the jobs lock is taken.
    core::Result<OperationJob> undo_or_redo(bool redo);
    // The newest entry of each stack.
    OperationHistory history() const;
    // Queues a job planned outside the engine (an administrator retry); a new job empties the
    // redo stack as a user's request does.
    OperationJob enqueue_planned_job(OperationJob job, JobPlan plan);
    // Drops a final job from the list; an unknown id is already gone.
    core::Result<void> remove_job(std::string_view job_id);

    // The copy options of requests enqueued from now on that carry none of their own.
    void set_copy_defaults(bool preserve_timestamps, bool verify_copy);
    CopyDefaults copy_defaults() const;
    void set_job_listener(JobListener listener);
    // Hands the job to the listener whole, after the updates already taken.
    void publish_job_update(const OperationJob& job);

    // The engine side of the job commands; each answers the job after the change.
    core::Result<OperationJob> pause_job(std::string_view job_id);
    core::Result<OperationJob> resume_job(std::string_view job_id);
    core::Result<OperationJob> cancel_job(std::string_view job_id);
    core::Result<OperationJob> resolve_conflict(std::string_view job_id, const ConflictResolution& resolution);
    core::Result<OperationJob> resolve_error(std::string_view job_id, const ErrorResolution& resolution);

    // The body of the worker thread; returns once stopped.
    void run_worker();
    // Sets the stop flag and every job's cancel flag and wakes every waiter.
    void stop();

    const core::Clock& clock() const { return *clock_; }
    const std::shared_ptr<FileSystem>& file_system() const { return file_system_; }
    std::shared_ptr<ElevationRunner> elevation_runner() const;
    // How long the jobs lock has been held in all, for the benchmarks.
    std::chrono::nanoseconds jobs_lock_held() const { return std::chrono::nanoseconds(lock_held_ns_.load()); }

private:
    class JobRun;
    class JobsLock;
    struct RunResult;

    // What the jobs lock guards of one job. The planned part is shared with the run and with
    // snapshots taken outside the lock; everything else changes only under the lock.
    struct Planned {
        std::vector<std::string> sources;
        std::vector<JobItem> items;
    };
    struct JobEntry {
        std::shared_ptr<const Planned> planned;
        OperationJob record;  // its sources and items live in `planned` and `items`
        ItemStates items;
        std::optional<JobPlan> plan;  // until the job has run
        std::shared_ptr<JobFlags> flags;
        std::optional<JobTiming> timing;  // while it runs
        bool announced = false;           // its queued row is written
    };
    // A job as it was under the lock, made whole outside it.
    struct Snapshot {
        std::shared_ptr<const Planned> planned;
        OperationJob record;
        ItemStates items;
        // For an update that is not whole: the items edited since the job's previous update.
        std::optional<std::vector<std::size_t>> changed = std::nullopt;
    };
    // Rows of one job reach the journal in the order of their sequence, written by one thread
    // at a time and never under a lock; a row older than one written is dropped.
    struct JournalSlot {
        std::uint64_t newest = 0;
        std::uint64_t written = 0;
        std::optional<std::pair<OperationJob, std::uint64_t>> pending;
        bool writing = false;
    };

    // Under the journal lock: the slot that now holds the row, or null when a newer one was handed.
    std::shared_ptr<JournalSlot> hand_row_locked(const OperationJob& job, std::uint64_t sequence);
    // Writes the slot's rows until none is pending; the lock is released around each write.
    void write_rows_locked(std::unique_lock<std::mutex>& lock, JournalSlot& slot);

    static OperationJob compose(const Snapshot& snapshot);
    static JobUpdate compose_update(const Snapshot& snapshot);
    Snapshot snapshot_locked(const JobEntry& entry) const;
    // Under the jobs lock: the job's snapshot, queued for the listener after the ones taken
    // before it. Whole when asked or when the job has ended; else it lists the items edited
    // since the previous one.
    Snapshot announce_locked(JobEntry& entry, bool whole);
    // Outside the jobs lock: hands the queued snapshots to the listener in order. One thread at
    // a time does it; another that finds it at work leaves its own to that thread, so a
    // listener that calls back into the engine never waits on itself.
    void publish_announced();
    JobEntry* find_locked(std::string_view job_id);
    const JobEntry* find_locked(std::string_view job_id) const;
    core::Result<JobEntry*> command_target(std::string_view job_id);
    // Whether the change is announced now: always for a state change or a job not running,
    // else once the interval has passed since the job's last snapshot.
    bool due_locked(JobEntry& entry, Announce announce, std::chrono::milliseconds interval);
    // Under the jobs lock: the job takes the change and, when due, answers a snapshot.
    template <class Change>
    void change_job(std::string_view job_id, Announce announce, Change&& change);

    // Saves an active job, deletes a final one; nothing without a journal.
    void journal_job(const OperationJob& job, std::uint64_t sequence);
    // For the job-control calls, which never wait on the disk: the row is handed to the next
    // writer (the job's run at its checkpoint, or the worker as it looks for work).
    void journal_later(const OperationJob& job, std::uint64_t sequence);
    void write_deferred_journal();
    // Hands the row over, publishes the announced snapshots and wakes the thread that writes it.
    void hand_over(const OperationJob& job, std::uint64_t sequence);
    void journal_and_publish(const OperationJob& snapshot, std::uint64_t sequence);
    // Under the jobs lock: puts the job in the queue, held back until announce_queued, and
    // answers the sequence of its queued row.
    std::uint64_t queue_locked(OperationJob job, JobPlan plan);
    void announce_queued(const std::string& job_id);
    // Under the jobs lock, once for each job that ends; answers the finished jobs dropped past
    // the limit, whose journal order is forgotten once the lock is released.
    [[nodiscard]] std::vector<std::string> job_ended_locked(const std::string& job_id);
    void forget_journal_order(const std::vector<std::string>& job_ids);
    void erase_locked(std::string_view job_id);
    void update_history(const OperationJob& job, std::size_t source_count, const JobPlan& plan,
                        std::vector<UndoStep> steps);
    static void push_entry(std::vector<HistoryEntry>& stack, HistoryEntry entry);
    std::vector<JobItem> undo_job_items(const HistoryEntry& entry, std::string_view job_id) const;
    template <class Answer>
    std::optional<Answer> take_answer(std::map<std::string, Answer>& answers, const std::string& prompt_id,
                                      const JobFlags& flags);
    RunResult execute_job(const std::string& job_id);
    void finalise_job(const std::string& job_id, RunResult result);
    void report_bytes(std::string_view job_id, std::int64_t delta);
    void sleep(std::chrono::milliseconds duration) const;

    std::shared_ptr<OperationPlanner> planner_;
    std::shared_ptr<const core::Clock> clock_;
    Sleeper sleep_;
    std::shared_ptr<FileSystem> file_system_;
    std::function<void()> copy_thread_started_;

    mutable std::mutex jobs_mutex_;
    mutable std::atomic<std::int64_t> lock_held_ns_{0};
    std::condition_variable wake_;
    std::map<std::string, JobEntry, std::less<>> jobs_;
    std::vector<std::string> creation_order_;
    std::deque<std::string> queue_;     // queued jobs, oldest first; others are passed over
    std::deque<std::string> finished_;  // final jobs, in the order they ended
    std::optional<std::string> current_job_;
    std::map<std::string, ConflictResolution> conflict_answers_;
    std::map<std::string, ErrorResolution> error_answers_;
    std::vector<HistoryEntry> undo_stack_;  // newest last
    std::vector<HistoryEntry> redo_stack_;
    std::shared_ptr<const UndoTrash> undo_trash_;
    std::uint64_t journal_sequence_ = 0;

    mutable std::mutex listener_mutex_;
    std::shared_ptr<const JobListener> listener_;
    // Taken under the jobs lock (after it, never before), held only to queue or take.
    std::mutex announced_mutex_;
    std::deque<Snapshot> announced_;
    bool publishing_ = false;
    // Set once at construction, so it is read without a lock.
    const std::shared_ptr<OperationJournal> journal_;
    std::mutex journal_mutex_;
    std::condition_variable journal_written_;
    std::map<std::string, std::shared_ptr<JournalSlot>, std::less<>> journal_slots_;
    // Slots whose rows were handed over with no writer at work, and whether there are any.
    std::vector<std::shared_ptr<JournalSlot>> deferred_rows_;
    std::atomic<bool> rows_deferred_{false};
    mutable std::mutex runner_mutex_;
    std::shared_ptr<ElevationRunner> runner_;
    mutable std::mutex defaults_mutex_;
    bool default_preserve_timestamps_ = true;
    bool default_verify_copy_ = false;

    std::atomic<bool> stop_{false};
};

}  // namespace tervane::ops
