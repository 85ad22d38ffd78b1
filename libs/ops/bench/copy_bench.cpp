// Copies beside the system's cp: one 1 GiB file against `cp`, and 10 000 small files in 20
// folders against `cp -r`. Runs alternate between the two, the cache is warm, the operation
// journal is on (an app.db-like SQLite file in WAL mode), and each figure is the median of 5.
// Prints the reference time over Tervane's time: above 1 means Tervane was faster.
//
//   tervane_copy_bench [work folder [large|small]]
//     work folder: default a new folder in the temporary folder; large or small: only that one

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_folder.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/operation_service.hpp"
#include "tervane/ops/tree_ops.hpp"
#include "tervane/testing/fail_run.hpp"

// POSIX leaves the declaration of environ to the program; run_cp hands it on so that cp gets this
// process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace ops = tervane::ops;
namespace core = tervane::core;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kLargeBytes = 1ull << 30;
// 20 folders of 500 files make the 10 000 files named in the printed label.
constexpr int kSmallFolders = 20;
constexpr int kSmallFilesPerFolder = 500;
// An odd number of rounds has a true middle value; median() takes index 5 / 2 = 2 of the sorted
// times.
constexpr int kRounds = 5;

// The journal's temporary-file rows as the application keeps them: WAL, NORMAL sync, one
// transaction per list.
class SqliteJournal final : public ops::OperationJournal {
public:
    // The tables are created only if absent, so a work folder named on the command line can be
    // used again with the app.db already in it.
    explicit SqliteJournal(const fs::path& file) : db_(std::move(core::sqlite::Database::open(file).value())) {
        (void)db_.execute(R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
CREATE TABLE IF NOT EXISTS operation_jobs (job_id TEXT PRIMARY KEY, payload TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS operation_temp_files (job_id TEXT NOT NULL, path TEXT NOT NULL, PRIMARY KEY (job_id, path));
)sql");
    }
    core::Result<void> save_job(const ops::OperationJob& job) override {
        // All methods share one connection. The lock also keeps a job's row from being written
        // inside a transaction that another thread has open.
        std::lock_guard lock(mutex_);
        (void)db_.run("INSERT OR REPLACE INTO operation_jobs (job_id, payload) VALUES (?1, ?2)", job.id, "{}");
        return {};
    }
    core::Result<void> delete_job(std::string_view job_id) override {
        std::lock_guard lock(mutex_);
        (void)db_.run("DELETE FROM operation_jobs WHERE job_id = ?1", job_id);
        (void)db_.run("DELETE FROM operation_temp_files WHERE job_id = ?1", job_id);
        return {};
    }
    core::Result<void> add_temp_file(std::string_view job_id, std::string_view path) override {
        // Goes through the list version, which takes the lock itself. Locking here as well would
        // deadlock, since std::mutex is not recursive.
        return add_temp_files(job_id, {std::string(path)});
    }
    core::Result<void> remove_temp_file(std::string_view job_id, std::string_view path) override {
        return remove_temp_files(job_id, {std::string(path)});
    }
    core::Result<void> add_temp_files(std::string_view job_id, const std::vector<std::string>& paths) override {
        // The primary key is job and path together, so OR IGNORE makes adding the same path twice
        // harmless.
        return in_transaction("INSERT OR IGNORE INTO operation_temp_files (job_id, path) VALUES (?1, ?2)", job_id,
                              paths);
    }
    core::Result<void> remove_temp_files(std::string_view job_id, const std::vector<std::string>& paths) override {
        return in_transaction("DELETE FROM operation_temp_files WHERE job_id = ?1 AND path = ?2", job_id, paths);
    }

private:
    // Runs one statement for each path inside a single transaction, so a list of 100 paths costs
    // one commit and not 100. The statement is prepared once and takes the job as ?1 and the path
    // as ?2.
    core::Result<void> in_transaction(std::string_view sql, std::string_view job_id,
                                      const std::vector<std::string>& paths) {
        std::lock_guard lock(mutex_);
        auto transaction = core::sqlite::Transaction::begin(db_);
        if (!transaction) return {};
        auto statement = db_.prepare(sql);
        if (!statement) return {};
        for (const auto& path : paths) {
            (void)statement->bind_all(job_id, path);
            (void)statement->run();
            // A statement that has run must be reset before new values can be bound to it.
            statement->reset();
        }
        (void)transaction->commit();
        return {};
    }
    std::mutex mutex_;
    core::sqlite::Database db_;
};

class CopyBody final : public ops::TaskBody {
public:
    CopyBody(fs::path source, fs::path destination)
        : source_(std::move(source)), destination_(std::move(destination)) {}
    core::Result<void> run(ops::RunContext& context) override {
        // Index 0 is the only item CopyPlanner puts into the plan.
        ops::mark_item_active(context, 0);
        // An error from copy_tree returns from run here, so the item is not marked as finished.
        TRY(const bool skipped, ops::copy_tree(context, source_, destination_));
        ops::finish_item(context, 0, skipped ? ops::JobItemStatus::skipped : ops::JobItemStatus::done);
        return {};
    }

private:
    fs::path source_, destination_;
};

class CopyPlanner final : public ops::OperationPlanner {
public:
    core::Result<ops::PlannedJob> plan(const ops::OperationRequest& request, std::string_view) override {
        // This check is what allows the destination to be dereferenced further down. Sources are
        // not checked: the request must hold at least one, and run_tervane passes exactly one.
        if (!request.destination) return core::fail(core::ErrorCode::InvalidInput, "A copy needs a destination.");
        ops::PlannedJob planned;
        planned.sources = request.sources;
        planned.destination = request.destination;
        planned.items.push_back({"item-0", request.sources[0], request.destination, "item", "folder",
                                 ops::JobItemStatus::pending, 0, 0, std::nullopt});
        // The body keeps its own copies of both paths, so it does not depend on the request
        // staying alive.
        planned.body = std::make_shared<CopyBody>(request.sources[0], *request.destination);
        return planned;
    }
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Times a whole cp process, its start and exit included. The first argument is the program name,
// as argv requires.
double run_cp(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // The pointers refer to the caller's strings, which must stay unchanged until the spawn. The
    // cast is needed because posix_spawnp takes char* and not const char*.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) tervane::test_support::fail_run(2);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The time is taken before the status is examined, so the check is not part of the figure.
    const double took = seconds_since(start);
    // A cp that was killed or reported an error must not count as a fast run. Each kind of failure
    // passes its own number to fail_run: 2 and 3 for cp, 4 and 5 for the engine.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) tervane::test_support::fail_run(3);
    return took;
}

// Counts the time from handing over the request to seeing the job finished, so planning, queueing
// and journal writes are all included.
double run_tervane(ops::OperationEngine& engine, const fs::path& source, const fs::path& destination) {
    ops::OperationRequest request;
    request.kind = ops::OperationKind::copy;
    request.sources = {source.string()};
    request.destination = destination.string();
    const auto start = Clock::now();
    const auto job = engine.enqueue_operation(request);
    if (!job) tervane::test_support::fail_run(4);
    // The engine is polled every 200 microseconds, so the result can be late by about one such
    // pause, little beside the length of a copy.
    for (;;) {
        const auto found = engine.find_job(job->id);
        if (found && ops::is_final(found->status)) {
            // Final covers more than success, and only a completed job gives a usable time.
            if (found->status != ops::JobStatus::completed) tervane::test_support::fail_run(5);
            return seconds_since(start);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Reads every file once so both sides start from a warm cache.
void warm(const fs::path& root) {
    std::vector<char> buffer(1 << 20);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The last, shorter block makes read() fail but leaves gcount() above 0, so the loop goes
        // round once more and ends when nothing is left.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {}
    }
}

// Removes the copy and writes out what it left dirty, so no run pays for the one before.
void settle(const fs::path& copy) {
    // The removal matters for correctness too: cp -r into a folder that already exists would put
    // the source inside it instead of recreating it.
    fs::remove_all(copy);
    ::sync();
}

// Takes the list by value, so sorting leaves the caller's order alone. The list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void make_fixtures(const fs::path& work, bool large, bool small) {
    // The fixed seed gives the same file contents and sizes on every run with the same choice of
    // fixtures, which keeps results comparable.
    std::mt19937_64 random(7);
    if (large) {
        std::ofstream out(work / "large.bin", std::ios::binary);
        // 1 << 17 words of 8 bytes are 1 MiB, so 1024 blocks reach kLargeBytes exactly.
        std::vector<std::uint64_t> block(1 << 17);
        for (std::uint64_t written = 0; written < kLargeBytes; written += block.size() * 8) {
            for (auto& word : block) word = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
    }
    // The flag stands in the loop condition, so without the small set no folder is made.
    for (int folder = 0; small && folder < kSmallFolders; ++folder) {
        const fs::path dir = work / "small" / ("folder-" + std::to_string(folder));
        fs::create_directories(dir);
        for (int file = 0; file < kSmallFilesPerFolder; ++file) {
            // Sizes run from 512 to 8191 bytes, as the remainder is at most 7679. The content is
            // one letter repeated, chosen by the file's number.
            std::string content(512 + random() % 7680, static_cast<char>('a' + file % 26));
            std::ofstream(dir / ("file-" + std::to_string(file) + ".txt"), std::ios::binary) << content;
        }
    }
    ::sync();
}

void compare(const char* name, ops::OperationEngine& engine, const fs::path& source, const fs::path& copy,
             const std::vector<std::string>& cp_arguments) {
    // Each side collects its own times, so the changing order of the runs does not matter to the
    // medians.
    std::vector<double> reference, tervane;
    for (int round = 0; round < kRounds; ++round) {
        // Alternating which side goes first keeps any drift from favouring one.
        const auto cp_run = [&] {
            reference.push_back(run_cp(cp_arguments));
            // Cleaning up happens after the time is recorded and so is not counted.
            settle(copy);
        };
        const auto tervane_run = [&] {
            tervane.push_back(run_tervane(engine, source, copy));
            settle(copy);
        };
        // Rounds 0, 2 and 4 start with cp, rounds 1 and 3 with Tervane.
        if (round % 2 == 0) {
            cp_run();
            tervane_run();
        } else {
            tervane_run();
            cp_run();
        }
    }
    // For example, 2.0 s for cp and 1.6 s for Tervane print a ratio of 1.25.
    const double ref = median(reference), own = median(tervane);
    std::printf("%-28s cp %8.3f s   tervane %8.3f s   reference/tervane %.2f\n", name, ref, own, ref / own);
}

}  // namespace

int main(int argc, char** argv) {
    const auto folder = bench_work_folder(argc, argv, "tervane-copy-bench");
    if (!folder) return 1;
    const fs::path& work = *folder;
    std::printf("fixtures in %s\n", work.c_str());
    // An empty choice differs from both words, so both sets are built and compared. "large"
    // switches off the small set and "small" the large one.
    const std::string only = argc > 2 ? argv[2] : "";
    make_fixtures(work, only != "small", only != "large");
    // Has to follow the making of the fixtures, since it reads what is there.
    warm(work);

    // The journal's database lies in the work folder, on the same file system as the copies, so
    // its writes compete with theirs.
    auto journal = std::make_shared<SqliteJournal>(work / "app.db");
    auto engine = std::make_shared<ops::OperationEngine>(std::make_shared<CopyPlanner>(), journal, nullptr);
    // Started before the first comparison, because run_tervane waits without a time limit for its
    // job to become final.
    auto service = ops::start_operation_service(engine);
    if (!service) return 1;

    if (only != "small")
        compare("1 GiB file", *engine, work / "large.bin", work / "large-copy.bin",
                {"cp", (work / "large.bin").string(), (work / "large-copy.bin").string()});
    if (only != "large")
        compare("10000 files in 20 folders", *engine, work / "small", work / "small-copy",
                {"cp", "-r", (work / "small").string(), (work / "small-copy").string()});

    // The service is released before the folder it worked in is removed.
    service->reset();
    // Only a temporary folder made by bench_work_folder is deleted. One named by the user stays,
    // with its fixtures, and may hold other files.
    if (argc <= 1) fs::remove_all(work);
    return 0;
}
