// Planning a batch rename of 5000 real files in template mode and in pattern mode, as the rename
// dialog does after every edit. Prints the median of repeated plans for each mode against the
// dialog's budget of 60 ms.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_folder.hpp"
#include "tervane/power/batch_rename_plan.hpp"

namespace {

namespace fs = std::filesystem;
namespace power = tervane::power;

// This is as many items as kMaxRenameItems allows, so the figure is for the largest plan.
constexpr std::size_t kItems = 5000;
// An odd count gives the median one middle sample.
constexpr int kRounds = 15;
constexpr double kBudgetMs = 60.0;

// Returns -1 as soon as one round fails or leaves an item out, because the time of a partial plan
// would not be comparable.
double median_ms(tervane::ops::FileSystem& file_system, const power::BatchRenameRequest& request) {
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        // The fixed time gives each round the same input.
        auto plan = power::plan_batch_rename_items(file_system, request, 1'772'884'800'000);
        // The clock stops before the result is checked, so the check is not part of the figure.
        const auto end = std::chrono::steady_clock::now();
        if (!plan || plan->renamable != kItems) {
            std::fprintf(stderr, "the plan did not rename every item\n");
            return -1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    // 15 / 2 is 7, the eighth of the fifteen sorted times.
    return times[times.size() / 2];
}

}  // namespace

int run(int argc, char** argv) {
    const auto folder = bench_work_folder(argc, argv, "tervane-rename-plan-bench");
    if (!folder) return 1;
    power::BatchRenameRequest request;
    for (std::size_t i = 0; i < kItems; ++i) {
        const fs::path file = *folder / ("Holiday Photo " + std::to_string(i) + ".JPG");
        // The temporary stream closes at the end of the statement, so the loop never holds
        // thousands of open files.
        std::ofstream(file) << 'x';
        request.paths.push_back(file.string());
    }
    const auto file_system = tervane::ops::linux_file_system();
    int status = 0;
    // Both modes report into one status, so a failure in the first still lets the second run. The
    // -1 of median_ms counts as a failure, not as a fast plan.
    const auto report = [&](const char* mode, double ms) {
        std::printf("%-9s %zu items: %.2f ms median (%.2f of the %.0f ms budget)\n", mode, kItems, ms, ms / kBudgetMs,
                    kBudgetMs);
        if (ms < 0 || ms > kBudgetMs) status = 1;
    };
    request.options.template_text = "{date}-{name}-{nnnn}";
    request.options.case_mode = "title";
    report("template", median_ms(*file_system, request));
    // Starts again from the defaults, so the template and the title case do not carry over into
    // the pattern run.
    request.options = power::default_batch_rename_options();
    // In "Holiday Photo 12" the pattern matches "Photo 12", and the replacement turns that into
    // "12_Photo". The braces in ${2} keep the underscore out of the group reference.
    request.options.find = R"((?P<word>\w+) (\d+))";
    request.options.replace = "${2}_$word";
    request.options.use_regex = true;
    request.options.case_sensitive = false;
    report("pattern", median_ms(*file_system, request));
    if (argc <= 1) fs::remove_all(*folder);
    return status;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
