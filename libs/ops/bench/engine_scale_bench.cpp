// How the engine's cost grows with the items of one job: a copy of 1 000 and of 10 000 small
// top-level files, each run as the planner plans it. Prints the whole run and the time the
// jobs lock was held, and the ratios between the two sizes: both should grow about linearly
// (10 times the items, about 10 times the time).
//
//   tervane_engine_scale_bench [work folder]

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench_folder.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/ops/operation_service.hpp"
#include "tervane/testing/fail_run.hpp"

namespace {

namespace fs = std::filesystem;
namespace ops = tervane::ops;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kSizes[] = {1000, 10000};
constexpr std::size_t kFileBytes = 1024;

struct Figures {
    double run_seconds = 0;
    double locked_seconds = 0;
};

// Woken by the engine's listener when the job ends.
class FinalWait {
public:
    void seen(const ops::OperationJob& job) {
        if (!ops::is_final(job.status)) return;
        {
            std::lock_guard lock(mutex_);
            finished_ = job;
        }
        changed_.notify_all();
    }
    ops::OperationJob wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return finished_.has_value(); });
        return *std::exchange(finished_, std::nullopt);  // NOLINT(bugprone-unchecked-optional-access): waited for
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<ops::OperationJob> finished_;
};

std::vector<std::string> make_files(const fs::path& folder, std::size_t count) {
    fs::create_directories(folder);
    const std::string content(kFileBytes, 'x');
    std::vector<std::string> paths;
    paths.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const fs::path file = folder / ("file-" + std::to_string(i) + ".txt");
        std::ofstream(file, std::ios::binary) << content;
        paths.push_back(file.string());
    }
    return paths;
}

Figures run_copy(const fs::path& work, std::size_t count) {
    const auto sources = make_files(work / ("src-" + std::to_string(count)), count);
    const fs::path destination = work / ("dst-" + std::to_string(count));
    fs::create_directories(destination);

    auto engine = std::make_shared<ops::OperationEngine>(std::make_shared<ops::TaskPlanner>(), nullptr, nullptr);
    FinalWait final_wait;
    engine->set_job_listener([&final_wait](const ops::JobUpdate& update) { final_wait.seen(update.change.job); });
    auto service = ops::start_operation_service(engine);
    if (!service) tervane::test_support::fail_run(1);

    ops::OperationRequest request;
    request.kind = ops::OperationKind::copy;
    request.sources = sources;
    request.destination = destination.string();
    const auto locked_before = engine->jobs_lock_held();
    const auto start = Clock::now();
    if (!engine->enqueue_operation(request)) tervane::test_support::fail_run(2);
    const auto job = final_wait.wait();
    const double run = std::chrono::duration<double>(Clock::now() - start).count();
    const double locked = std::chrono::duration<double>(engine->jobs_lock_held() - locked_before).count();
    if (job.status != ops::JobStatus::completed || job.completed_items != count) {
        std::fprintf(stderr, "the copy of %zu files ended %s with %llu done\n", count,
                     std::string(ops::status_display_name(job.status)).c_str(),
                     static_cast<unsigned long long>(job.completed_items));
        tervane::test_support::fail_run(3);
    }
    service->reset();
    return {run, locked};
}

}  // namespace

int main(int argc, char** argv) {
    const auto folder = bench_work_folder(argc, argv, "tervane-engine-scale");
    if (!folder) return 1;
    const fs::path& work = *folder;
    std::vector<Figures> figures;
    for (const std::size_t count : kSizes) {
        figures.push_back(run_copy(work, count));
        std::printf("%6zu files   whole run %8.3f s   jobs lock held %8.4f s\n", count, figures.back().run_seconds,
                    figures.back().locked_seconds);
    }
    const double items = static_cast<double>(kSizes[1]) / static_cast<double>(kSizes[0]);
    std::printf("%.0fx the items: whole run %.1fx, jobs lock %.1fx (linear: %.0fx)\n", items,
                figures[1].run_seconds / figures[0].run_seconds, figures[1].locked_seconds / figures[0].locked_seconds,
                items);
    if (argc <= 1) fs::remove_all(work);
    return 0;
}
