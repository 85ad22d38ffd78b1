// Merging 50 files of 20 pages beside `qpdf --empty --pages … -- out.pdf`, run alternately, the
// median of 5 rounds each. Prints qpdf's time over Tervane's; the target is at least 0.8.
// Run in the release build: tervane_pdf_merge_bench [work folder]

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench_folder.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/media/pdf_page_tools.hpp"
#include "tervane/testing/pdf_fixture.hpp"
#include "tervane/testing/reference_tool.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace fs = std::filesystem;
namespace media = tervane::media;

// Writes the input PDFs once, then times both merges over the same files in each round and
// compares the medians. The inputs and the undo store are prepared outside the timed calls, so
// only the merge calls themselves count. The exit code is the verdict: 0 when the ratio reaches
// the target, 1 for a missed target, a failed merge, no work folder or an exception.
constexpr int kFiles = 50;
constexpr int kPages = 20;
constexpr int kRounds = 5;
constexpr double kMinRatio = 0.8;

// Takes its own copy, so sorting leaves the caller's round order alone. The list must not be
// empty. Five times give index 2, the middle one; an even count would give the upper of the two
// middle values.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <class F>
double seconds_of(F&& work) {
    // The steady clock never goes backwards, so a system time change during a merge cannot distort
    // the result.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A page of body text, as a report's page carries it.
std::string page_label(int file, int page) { return fmt::format("File{}Page{}", file, page); }

int run(int argc, char** argv) {
    const auto folder = bench_work_folder(argc, argv, "tervane-pdf-merge-bench");
    if (!folder) return 1;
    std::vector<std::string> inputs;
    inputs.reserve(kFiles);
    for (int f = 0; f < kFiles; ++f) {
        std::vector<std::string> labels;
        labels.reserve(kPages);
        // The file and page numbers make each label distinct, and the 1500 added characters give
        // every page some bulk.
        for (int p = 0; p < kPages; ++p) labels.push_back(page_label(f, p) + std::string(1500, 'x'));
        inputs.push_back((*folder / fmt::format("in-{:02}.pdf", f)).string());
        tervane::test_support::write_file(inputs.back(), tervane::test_support::text_pdf(kPages, labels));
    }
    const auto file_system = tervane::ops::linux_file_system();
    tervane::core::ManualClock clock(0);
    const tervane::power::UndoStore store{*file_system, *folder / "power-undo", clock};
    const fs::path ours_out = *folder / "ours.pdf";
    const fs::path qpdf_out = *folder / "qpdf.pdf";
    std::vector<std::string> qpdf{"qpdf", "--empty", "--pages"};
    // The inputs must stand between "--pages" and "--", which ends qpdf's page list; the output
    // name follows it.
    qpdf.insert(qpdf.end(), inputs.begin(), inputs.end());
    qpdf.insert(qpdf.end(), {"--", qpdf_out.string()});

    std::vector<double> ours_times;
    std::vector<double> qpdf_times;
    ours_times.reserve(kRounds);
    qpdf_times.reserve(kRounds);
    for (int round = 0; round < kRounds; ++round) {
        // Done before the clock starts; on the first round there is nothing to remove, which is no
        // error.
        fs::remove(ours_out);
        bool merged = false;
        ours_times.push_back(
            seconds_of([&] { merged = static_cast<bool>(media::merge_pdfs(store, {inputs, ours_out.string()})); }));
        std::optional<int> status;
        qpdf_times.push_back(seconds_of([&] { status = tervane::test_support::run_reference_tool(qpdf); }));
        // A missing status counts as 2, qpdf's exit code for errors. Its code 3, success with
        // warnings, passes.
        if (!merged || status.value_or(2) == 2) {
            std::fprintf(stderr, "a merge failed (ours %d, qpdf %d)\n", merged, status.value_or(-1));
            return 1;
        }
    }
    const double ours = median(ours_times);
    const double reference = median(qpdf_times);
    // Above 1 means Tervane was faster: 100 ms against qpdf's 90 ms gives 0.90, which passes.
    const double ratio = reference / ours;
    std::printf(
        "merge of %d files of %d pages: Tervane %.1f ms, qpdf %.1f ms (medians of %d); qpdf / Tervane %.2f "
        "(needs at least %.1f)\n",
        kFiles, kPages, ours * 1000, reference * 1000, kRounds, ratio, kMinRatio);
    // A folder named on the command line is kept with its PDFs.
    if (argc <= 1) fs::remove_all(*folder);
    return ratio >= kMinRatio ? 0 : 1;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pdf merge benchmark: %s\n", e.what());
        return 1;
    }
}
