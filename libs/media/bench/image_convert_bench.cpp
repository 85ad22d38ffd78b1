// Converting 200 JPEGs of 3000 × 2000 pixels, made here, one after another: to PNG beside them
// (copy) beside `vips copy` per file, and to JPEG at quality 90 over themselves (replace, with
// the quick-undo backup) beside `vips jpegsave --Q 90` per file. Run alternately, the median of 3
// rounds each. Prints vips' time over Tervane's; the targets are at least 0.9 and 0.8.
// Run in the release build: tervane_image_convert_bench [work folder]

#include <vips/vips.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench_folder.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/media/image_tools.hpp"
#include "tervane/metadata/extract.hpp"
#include "tervane/testing/reference_tool.hpp"

namespace fs = std::filesystem;
namespace media = tervane::media;

constexpr int kFiles = 200;
constexpr int kWidth = 3000;
constexpr int kHeight = 2000;
// An odd number of rounds gives the median a true middle value.
constexpr int kRounds = 3;
// The ratios are vips' time over Tervane's, so a higher one is better for Tervane. At 0.9 Tervane
// may take about 1.11 times as long as vips, and at 0.8 1.25 times.
constexpr double kMinCopyRatio = 0.9;
constexpr double kMinReplaceRatio = 0.8;

// Takes the times by value, so sorting leaves the caller's order alone. It needs at least one
// time; three give the element at index 1.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <class F>
double seconds_of(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A photo-like JPEG: colour ramps across and down, a third band of noise, shifted per file.
bool write_photo(const fs::path& path, int index) {
    // Starting from null lets the clean-up below run whichever step failed.
    VipsImage* ramp = nullptr;
    VipsImage* noise = nullptr;
    VipsImage* scaled = nullptr;
    VipsImage* joined = nullptr;
    VipsImage* bytes = nullptr;
    // Column 2999 times 255 / 3000 is about 254.9, so the ramp across just fits a byte; the ramp
    // down is scaled by the height in the same way.
    const double scale[] = {255.0 / kWidth, 255.0 / kHeight};
    // The shift applies to the ramp across and repeats after 50 files. With the largest, 49, the
    // right edge passes 255 and is clipped by the cast to bytes.
    const double offset[] = {double(index % 50), 0};
    // The steps are chained so that the first failure stops the rest. libvips computes the pixels
    // on demand, so most of the work happens when the JPEG is saved.
    bool ok = vips_xyz(&ramp, kWidth, kHeight, nullptr) == 0 &&
              vips_linear(ramp, &scaled, scale, offset, 2, nullptr) == 0 &&
              vips_gaussnoise(&noise, kWidth, kHeight, "sigma", 20.0, "mean", 128.0, nullptr) == 0 &&
              vips_bandjoin2(scaled, noise, &joined, nullptr) == 0 && vips_cast_uchar(joined, &bytes, nullptr) == 0;
    if (ok) {
        // Marks the three bands as red, green and blue for the saver.
        bytes->Type = VIPS_INTERPRETATION_sRGB;
        ok = vips_jpegsave(bytes, path.c_str(), "Q", 90, nullptr) == 0;
    }
    // This also runs after a failure. The images hold their own references to their inputs, so the
    // order of release does not matter.
    for (VipsImage* image : {ramp, noise, scaled, joined, bytes})
        if (image) g_object_unref(image);
    return ok;
}

// Replace mode overwrites its inputs, so they are copied afresh from the originals. The target
// folder must already exist, because copy_file does not create it.
void restore_inputs(const std::vector<fs::path>& originals, const std::vector<fs::path>& inputs) {
    for (std::size_t i = 0; i < inputs.size(); ++i)
        fs::copy_file(originals[i], inputs[i], fs::copy_options::overwrite_existing);
}

void clear_folder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

int run(int argc, char** argv) {
    if (vips_init("tervane-image-convert-bench") != 0) return 1;
    const auto folder = bench_work_folder(argc, argv, "tervane-image-convert-bench");
    if (!folder) return 1;
    const fs::path originals_dir = *folder / "originals";
    const fs::path work = *folder / "work";
    const fs::path reference_out = *folder / "reference";
    fs::create_directories(originals_dir);
    std::vector<fs::path> originals;
    std::vector<fs::path> inputs;
    for (int i = 0; i < kFiles; ++i) {
        originals.push_back(originals_dir / fmt::format("photo-{:03}.jpg", i));
        // Just the path is set here; the file appears when restore_inputs() runs inside a round.
        inputs.push_back(work / originals.back().filename());
        // Photos already in the folder are reused, which saves making them again when a work
        // folder is kept between runs.
        if (!fs::exists(originals.back()) && !write_photo(originals.back(), i)) {
            std::fprintf(stderr, "could not make %s\n", originals.back().c_str());
            return 1;
        }
    }
    const auto file_system = tervane::ops::linux_file_system();
    tervane::core::ManualClock clock(0);
    const auto files = tervane::metadata::host_metadata_files();
    // The callback holds files by reference and the context uses *file_system, so both have to
    // outlive it.
    const media::QuickActionContext context{
        {*file_system, *folder / "quick-undo", clock}, [&files](const std::string& path) {
            return tervane::metadata::extract_file_metadata(*files, path).orientation;
        }};

    std::vector<double> ours_copy, vips_copy, ours_replace, vips_replace;
    bool failed = false;
    for (int round = 0; round < kRounds && !failed; ++round) {
        clear_folder(work);
        // Restoring happens outside seconds_of(), so the copying is not counted in the times.
        restore_inputs(originals, inputs);
        // Failures are gathered with |=, so one failed file does not end the pass; the outer loop
        // stops before the next round.
        ours_copy.push_back(seconds_of([&] {
            for (const auto& input : inputs)
                failed |= !media::convert_image(context, {.input_path = input.string(), .format = "png"});
        }));
        // The outputs of each run go before the next, so that the disk holds one set at a time.
        clear_folder(work);
        restore_inputs(originals, inputs);
        // The reference tool writes to a folder of its own, which clear_folder() also creates on
        // the first round.
        clear_folder(reference_out);
        vips_copy.push_back(seconds_of([&] {
            for (const auto& input : inputs) {
                const fs::path out = reference_out / input.filename().replace_extension(".png");
                // A tool that yields no exit code counts as failed through value_or(1).
                failed |= tervane::test_support::run_reference_tool({"vips", "copy", input.string(), out.string()})
                              .value_or(1) != 0;
            }
        }));
        clear_folder(reference_out);
        restore_inputs(originals, inputs);
        ours_replace.push_back(seconds_of([&] {
            for (const auto& input : inputs)
                failed |= !media::convert_image(
                    context, {.input_path = input.string(), .format = "jpeg", .quality = 90, .mode = "replace"});
        }));
        clear_folder(reference_out);
        vips_replace.push_back(seconds_of([&] {
            for (const auto& input : inputs) {
                const fs::path out = reference_out / input.filename();
                failed |= tervane::test_support::run_reference_tool(
                              {"vips", "jpegsave", input.string(), out.string(), "--Q", "90"})
                              .value_or(1) != 0;
            }
        }));
    }
    // This has to come before the medians, since times from failed conversions would mean nothing.
    if (failed) {
        std::fprintf(stderr, "a conversion failed\n");
        return 1;
    }
    // If vips takes 18 s and Tervane 20 s, the ratio is 0.9, which just meets the copy target.
    const double copy_ratio = median(vips_copy) / median(ours_copy);
    const double replace_ratio = median(vips_replace) / median(ours_replace);
    std::printf(
        "%d JPEGs of %d x %d to PNG (copy): Tervane %.2f s, vips copy %.2f s; vips / Tervane %.2f (needs at least "
        "%.1f)\n",
        kFiles, kWidth, kHeight, median(ours_copy), median(vips_copy), copy_ratio, kMinCopyRatio);
    std::printf(
        "%d JPEGs to JPEG q90 in place (replace, with backup): Tervane %.2f s, vips jpegsave %.2f s; vips / Tervane "
        "%.2f (needs at least %.1f)\n",
        kFiles, median(ours_replace), median(vips_replace), replace_ratio, kMinReplaceRatio);
    // The folder is deleted only when no argument was given; one named by the caller stays, with
    // its originals ready for the next run.
    if (argc <= 1) fs::remove_all(*folder);
    // The exit code is 0 only when both targets are met, so a script can use the benchmark as a
    // check.
    return copy_ratio >= kMinCopyRatio && replace_ratio >= kMinReplaceRatio ? 0 : 1;
}

int main(int argc, char** argv) {
    // The std::filesystem calls used above throw on failure. Catching here turns that into a
    // message and exit code 1 instead of an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "image convert benchmark: %s\n", e.what());
        return 1;
    }
}
