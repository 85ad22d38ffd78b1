/*
 * Runs extract and compress requests through a real planner and engine and lets tests read back
 * what they left on disk. start() comes first and once per test, as it builds the planner and
 * engine and opens the worker thread. plan() then stops at the planned job, while run() queues a
 * request and hands its id to follow(), which polls until the job ends and feeds it conflict
 * answers in order. The journal, archive service and temporary folder exist before start(), and
 * the journal is used by the worker and the test thread at once. Tests then compare tree() with
 * the expected paths and look for part files still recorded.
 */
#pragma once
// A real engine with the archive kinds planned through one archive service, its part files kept
// by a small journal, and a run that answers each conflict in turn.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tervane/archive/archive_jobs.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/archive_service.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive::testing {

// Everything below the folder: "/" for a folder, "->target" for a link, "|" for a node that is
// not a regular file, else the content.
inline std::map<std::string, std::string> tree(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> found;
    // A folder that was never made gives an empty map, so a test that expects nothing written need
    // not care whether the destination exists.
    if (!fs::exists(folder)) return found;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(folder).string();
        // symlink_status looks at the link itself, so the link test must come first and a link to
        // a folder is never reported as "/". The iterator does not descend into linked folders by
        // default, so nothing beyond a link is listed.
        const auto status = it->symlink_status();
        if (fs::is_symlink(status))
            found[name] = "->" + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(status))
            found[name] = "/";
        else if (!fs::is_regular_file(status))
            found[name] = "|";
        else
            found[name] = test_support::read_file(it->path());
    }
    return found;
}

// Keeps only the part file records. Saving and deleting jobs succeed without storing anything, so
// nothing survives the object.
class PartJournal final : public ops::OperationJournal {
public:
    core::Result<void> save_job(const ops::OperationJob&) override { return {}; }
    core::Result<void> delete_job(std::string_view) override { return {}; }
    core::Result<void> add_temp_file(std::string_view, std::string_view path) override {
        std::lock_guard lock(mutex_);
        parts_.insert(std::string(path));
        // Counts additions and is never lowered, so a test can tell that a part was once recorded
        // even after its removal.
        ever_ += 1;
        return {};
    }
    core::Result<void> remove_temp_file(std::string_view, std::string_view path) override {
        std::lock_guard lock(mutex_);
        parts_.erase(std::string(path));
        return {};
    }
    // Returns a copy taken under the lock, so the caller can inspect it while the worker goes on
    // changing the set.
    std::set<std::string> parts() const {
        std::lock_guard lock(mutex_);
        return parts_;
    }
    std::size_t ever() const {
        std::lock_guard lock(mutex_);
        return ever_;
    }

private:
    mutable std::mutex mutex_;
    std::set<std::string> parts_;
    std::size_t ever_ = 0;
};

class ArchiveJobs : public ::testing::Test {
protected:
    // The engine on the Linux body, or with these faults in front of it.
    void start(const std::vector<ops::FaultRule>& faults = {}) {
        // The planner, the archive kinds and the engine all get this one file system, so a fault
        // rule reaches each of them.
        file_system_ = faults.empty() ? ops::linux_file_system()
                                      : std::make_shared<ops::FaultFileSystem>(ops::linux_file_system(), faults);
        auto archive_kinds = std::make_shared<ArchiveJobPlanner>(service_, file_system_);
        planner_ = std::make_shared<ops::TaskPlanner>(ops::PlanningSeams{file_system_, {}, nullptr, archive_kinds});
        ops::EngineSeams seams;
        seams.file_system = file_system_;
        engine_ = std::make_shared<ops::OperationEngine>(planner_, journal_, nullptr, std::move(seams));
        // Assigning over a thread that is still joinable ends the program, so a second start() in
        // one test is not possible.
        worker_ = std::thread([this] { engine_->run_worker(); });
    }
    ~ArchiveJobs() override {
        // Without start() there is no thread, and joining one that never ran would throw.
        if (!engine_) return;
        // The stop must come before the join, or the join would wait on a worker still running.
        // Both come before the members go, as the worker uses engine_ through this.
        engine_->stop();
        worker_.join();
    }

    core::Result<ops::PlannedJob> plan(const ops::OperationRequest& request) {
        // The fixed job id makes item ids predictable: its first eight characters appear in them,
        // as in "item-01234567-0".
        return planner_->plan(request, "0123456789abcdef");
    }

    static ops::OperationRequest extract(const std::filesystem::path& archive, const std::filesystem::path& destination,
                                         std::vector<std::string> entries = {}) {
        ops::OperationRequest request;
        request.kind = ops::OperationKind::extract;
        // The separator with nothing after it names the root of the archive. A test that wants a
        // folder inside replaces this field.
        request.archive = archive.string() + kArchiveInnerSeparator;
        request.destination = destination.string();
        request.entries = std::move(entries);
        return request;
    }
    static ops::OperationRequest compress(std::vector<std::string> sources, const std::filesystem::path& destination) {
        ops::OperationRequest request;
        request.kind = ops::OperationKind::compress;
        request.sources = std::move(sources);
        request.destination = destination.string();
        return request;
    }

    // Runs the request to its end, answering each conflict with the next answer; `on_conflict`
    // sees each question first.
    ops::OperationJob run(const ops::OperationRequest& request, std::vector<ops::ConflictAction> answers = {},
                          const std::function<void(const ops::OperationJob&)>& on_conflict = {}) {
        auto queued = engine_->enqueue_operation(request);
        EXPECT_TRUE(queued) << (queued ? "" : queued.error().message);
        // The failed expectation does not stop the function, so this return keeps an empty result
        // from being read.
        if (!queued) return {};
        return follow(queued->id, std::move(answers), on_conflict);
    }

    ops::OperationJob follow(const std::string& id, std::vector<ops::ConflictAction> answers = {},
                             const std::function<void(const ops::OperationJob&)>& on_conflict = {}) {
        // Index of the next unused answer. At the end it must equal the number of answers, so a
        // conflict that was expected but never asked fails the test too.
        std::size_t next = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto job = engine_->find_job(id);
            if (job && ops::is_final(job->status)) {
                EXPECT_EQ(next, answers.size()) << "conflicts left unasked";
                return *job;
            }
            if (job && job->pending_conflict) {
                questions_.push_back(*job->pending_conflict);
                if (on_conflict) on_conflict(*job);
                // With no answer left the job would wait until the deadline, so it is cancelled
                // and the loop goes on to see it end.
                if (next == answers.size()) {
                    ADD_FAILURE() << "an unexpected conflict at " << job->pending_conflict->destination_path;
                    (void)engine_->cancel_job(id);
                } else {
                    (void)engine_->resolve_conflict(id, {job->pending_conflict->id, answers[next++], false});
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "job " << id << " never ended";
        return {};
    }

    // Declared first and so destroyed last, after the service, journal and engine that may use
    // paths in it.
    test_support::TempDir dir_;
    std::shared_ptr<ArchiveService> service_ = new_archive_service(dir_ / "session");
    std::shared_ptr<ops::FileSystem> file_system_;
    std::shared_ptr<PartJournal> journal_ = std::make_shared<PartJournal>();
    std::shared_ptr<ops::OperationPlanner> planner_;
    std::shared_ptr<ops::OperationEngine> engine_;
    // Gathers the questions of all runs in a test. After a second run, back() is the latest and
    // index 0 still belongs to the first.
    std::vector<ops::ConflictInfo> questions_;
    std::thread worker_;
};

}  // namespace tervane::archive::testing
