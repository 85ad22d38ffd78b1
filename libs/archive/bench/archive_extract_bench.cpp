// The extract job on a ZIP and a TAR.GZ of many files (1 GiB in 10 000 files unless told
// otherwise, both made by bsdtar) beside `7zz x` and `bsdtar -xf` on the same files: times and
// the ratio to the faster tool. The job runs in a real engine, part files and all (no journal).
// Usage: tervane_archive_extract_bench [MiB] [files]   (release preset; needs bsdtar and 7zz)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tervane/archive/archive_jobs.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/testing/reference_tool.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFolders = 100;

bool run_tool(std::vector<std::string> args, const fs::path& folder) {
    return test_support::run_reference_tool(std::move(args), {.folder = folder, .output = std::nullopt}) == 0;
}

template <class F>
double seconds_of(F&& run) {
    const auto start = Clock::now();
    if (!run()) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string file_content(std::mt19937_64& random, std::size_t size) {
    static const std::vector<std::string> words = {"archive ", "tervane ", "folder ", "entry ", "lorem ", "ipsum ",
                                                   "0123 ",    "delta ",   "zeta ",   "\n",     "omega ", "beta "};
    std::string out;
    out.reserve(size);
    while (out.size() < size) out += words[random() % words.size()];
    out.resize(size);
    return out;
}

class ExtractJobs {
public:
    explicit ExtractJobs(const fs::path& session) : service_(new_archive_service(session)) {
        auto archive_kinds = std::make_shared<ArchiveJobPlanner>(service_, ops::linux_file_system());
        auto planner = std::make_shared<ops::TaskPlanner>(ops::PlanningSeams{{}, {}, nullptr, archive_kinds});
        engine_ = std::make_shared<ops::OperationEngine>(planner, nullptr, nullptr);
        worker_ = std::thread([this] { engine_->run_worker(); });
    }
    ExtractJobs(const ExtractJobs&) = delete;
    ExtractJobs& operator=(const ExtractJobs&) = delete;
    ~ExtractJobs() {
        engine_->stop();
        worker_.join();
    }

    // The whole archive into the folder, planning included; false unless the job completed.
    bool extract(const fs::path& archive, const fs::path& destination) {
        ops::OperationRequest request;
        request.kind = ops::OperationKind::extract;
        request.archive = archive.string() + kArchiveInnerSeparator;
        request.destination = destination.string();
        auto queued = engine_->enqueue_operation(request);
        if (!queued) return false;
        for (;;) {
            const auto job = engine_->find_job(queued->id);
            if (job && ops::is_final(job->status)) return job->status == ops::JobStatus::completed;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    std::shared_ptr<ArchiveService> service_;
    std::shared_ptr<ops::OperationEngine> engine_;
    std::thread worker_;
};

// 7zz takes only the gzip layer off a TAR.GZ (it leaves the .tar), so it is timed on the ZIP alone.
void report(const char* label, double cold, double warm, std::optional<double> seven_zip, double bsdtar) {
    const double faster = seven_zip ? std::min(*seven_zip, bsdtar) : bsdtar;
    std::printf(
        "%-9s tervane cold %6.2f s, warm %6.2f s   7zz x %6.2f s   bsdtar -xf %6.2f s   "
        "ratio to the faster: cold %.2f, warm %.2f\n",
        label, cold, warm, seven_zip.value_or(0), bsdtar, cold / faster, warm / faster);
}

int run(std::size_t mebibytes, std::size_t files) {
    test_support::TempDir dir("tervane-extract-bench");
    const fs::path tree = dir / "tree";
    std::mt19937_64 random(42);
    const std::size_t per_file = (mebibytes << 20) / files;
    for (std::size_t i = 0; i < files; ++i) {
        const fs::path file = tree / ("folder-" + std::to_string(i % kFolders)) /
                              ("file-" + std::to_string(i) + ".txt");
        if (i < kFolders) fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << file_content(random, per_file);
    }
    if (!run_tool({"bsdtar", "--format", "zip", "-cf", "a.zip", "tree"}, dir.path()) ||
        !run_tool({"bsdtar", "-czf", "a.tar.gz", "tree"}, dir.path())) {
        std::fprintf(stderr, "bsdtar could not make the archives\n");
        return 1;
    }
    fs::remove_all(tree);

    ExtractJobs jobs(dir / "session");
    // One extracted tree on disk at a time.
    const auto fresh = [&](const char* name) {
        for (const char* used : {"ours", "7zz", "bsdtar"}) fs::remove_all(dir / used);
        const fs::path out = dir / name;
        fs::create_directories(out);
        return out;
    };
    for (const char* archive : {"a.zip", "a.tar.gz"}) {
        const fs::path path = dir / archive;
        // Cold: planning reads the archive once for its index before the job reads it again.
        // Warm: the index is the one the listing already built, as when entries were picked.
        const double cold = seconds_of([&] { return jobs.extract(path, fresh("ours")); });
        const double ours = seconds_of([&] { return jobs.extract(path, fresh("ours")); });
        std::optional<double> seven_zip;
        if (path.extension() == ".zip")
            seven_zip = seconds_of(
                [&] { return run_tool({"7zz", "x", "-y", "-o" + fresh("7zz").string(), path.string()}, dir.path()); });
        const double bsdtar = seconds_of([&] { return run_tool({"bsdtar", "-xf", path.string()}, fresh("bsdtar")); });
        report(archive, cold, ours, seven_zip, bsdtar);
    }
    return 0;
}

}  // namespace
}  // namespace tervane::archive

// A bad size argument or a failed file operation ends the run with its message.
int main(int argc, char** argv) try {
    const std::size_t mebibytes = argc > 1 ? std::stoul(argv[1]) : 1024;
    const std::size_t files = argc > 2 ? std::stoul(argv[2]) : 10'000;
    return tervane::archive::run(mebibytes, files);
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
