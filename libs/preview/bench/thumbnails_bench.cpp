// Thumbnails of JPEG photos (3000 × 2000, ten different pictures, each file its own) made cold at
// 256 in batches of 100, the batches spread over as many threads as the machine has cores, beside
// vipsthumbnail run on the same files with the same parallelism. Prints both times and their
// ratio (target at most 1.5). Run from a release build.
// Usage: tervane_thumbnails_bench [COUNT]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tervane/preview/thumbnails.hpp"
#include "tervane/testing/fail_run.hpp"
#include "tervane/testing/reference_tool.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tervane;
using Clock = std::chrono::steady_clock;

// Generates the photos, then sends the same batches first through build_thumbnails and then
// through vipsthumbnail, both driven by seconds_over_batches with the same thread count. Threads
// take batch numbers from a shared counter, and each batch maps to a fixed range of photos, so
// both sides do the same division of work. The exit status is 0 only when every thumbnail was made
// and the ratio is within kTargetRatio.
constexpr std::size_t kDefaultCount = 1000;
constexpr std::size_t kBatch = 100;
constexpr int kPictures = 10;
constexpr double kTargetRatio = 1.5;

// Ten photos drawn by libvips' own tool, copied under distinct names.
std::vector<std::string> make_photos(const fs::path& folder, std::size_t count) {
    fs::create_directories(folder / "source");
    for (int p = 0; p < kPictures; ++p) {
        const std::string noise = (folder / "source" / ("noise" + std::to_string(p) + ".v")).string();
        const std::string photo = (folder / "source" / ("photo" + std::to_string(p) + ".jpg")).string();
        // The mean brightness rises from 60 to 195 over the ten pictures, so their contents
        // differ.
        if (test_support::run_reference_tool({"vips", "gaussnoise", noise, "3000", "2000", "--mean",
                                              std::to_string(60 + p * 15), "--sigma", "20"}) != 0 ||
            test_support::run_reference_tool({"vips", "jpegsave", noise, photo, "--Q", "85"}) != 0)
            test_support::fail_run(1);
        // The intermediate image is no longer needed once the JPEG is saved.
        fs::remove(noise);
    }
    std::vector<std::string> photos;
    for (std::size_t i = 0; i < count; ++i) {
        const fs::path photo = folder / "photos" / ("IMG_" + std::to_string(1000 + i) + ".jpg");
        fs::create_directories(photo.parent_path());
        // Photo 13 is a copy of picture 3, but has its own path, IMG_1013.jpg.
        fs::copy_file(folder / "source" / ("photo" + std::to_string(i % kPictures) + ".jpg"), photo);
        photos.push_back(photo.string());
    }
    return photos;
}

// Runs work(batch index) for every batch on `threads` threads.
template <class F>
double seconds_over_batches(std::size_t batches, unsigned threads, F&& work) {
    // Shared by all threads. Each fetch-and-increment hands out a number once, so no batch runs
    // twice; a thread stops when its number reaches the batch count, and a slow batch does not
    // hold up the others.
    std::atomic<std::size_t> next{0};
    const auto started = Clock::now();
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t batch; (batch = next++) < batches;) work(batch);
        });
    for (auto& thread : pool) thread.join();
    // Read after the joins, so the time covers starting the threads and finishing the last batch.
    return std::chrono::duration<double>(Clock::now() - started).count();
}

int run(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : kDefaultCount;
    test_support::TempDir dir{"tervane-thumbnails-bench"};
    const auto photos = make_photos(dir.path(), count);
    // Rounds up so that a partial batch counts: 250 photos give (250 + 99) / 100 = 3 batches.
    const std::size_t batches = (count + kBatch - 1) / kBatch;
    // hardware_concurrency may answer 0 when the number is unknown; at least one thread is needed
    // for any batch to run.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());

    preview::DataUrlCache memory{512};
    // A cache folder inside the new temporary directory, so no thumbnails from an earlier run are
    // found.
    const preview::ThumbnailStore store(dir.path() / "cache" / "thumbnails");
    // Both callbacks refuse every request, so no image comes from an outside provider.
    const preview::ThumbnailSources sources{
        [](const std::string&, std::uint32_t) -> core::Result<preview::ShellImage> {
            return core::fail(core::ErrorCode::ProviderUnsupported, "none");
        },
        [](const std::string&, std::uint32_t) -> core::Result<media::RgbaImage> {
            return core::fail(core::ErrorCode::ProviderUnsupported, "none");
        },
    };
    // Atomic because the batches add to it from several threads.
    std::atomic<std::size_t> made{0};
    const double ours = seconds_over_batches(batches, threads, [&](std::size_t batch) {
        std::vector<preview::ThumbnailRequest> requests;
        // The upper bound is cut to count for the last batch: with 250 photos, batch 2 covers 200
        // to 249.
        for (std::size_t i = batch * kBatch; i < std::min(count, (batch + 1) * kBatch); ++i)
            requests.push_back({std::to_string(i), photos[i], 256});
        made += preview::build_thumbnails(memory, store, sources, requests, 0).size();
    });

    const fs::path out = dir.path() / "vipsthumbnail";
    fs::create_directories(out);
    const double reference = seconds_over_batches(batches, threads, [&](std::size_t batch) {
        // One process handles a whole batch. The tool replaces %s with the input's base name, so
        // the distinct photo names keep outputs from overwriting each other.
        std::vector<std::string> arguments{"vipsthumbnail", "--size", "256", "-o", (out / "%s.png").string()};
        for (std::size_t i = batch * kBatch; i < std::min(count, (batch + 1) * kBatch); ++i)
            arguments.push_back(photos[i]);
        (void)test_support::run_reference_tool(arguments);
    });
    const double ratio = ours / reference;
    std::printf(
        "%zu JPEGs (3000x2000) at 256, %zu threads: ours %.2f s (%zu made), vipsthumbnail %.2f s; ratio %.2f "
        "(target at most %.1f)\n",
        count, std::size_t{threads}, ours, made.load(), reference, ratio, kTargetRatio);
    // Compares made with count so that a fast run which skipped photos does not pass.
    return made == count && ratio <= kTargetRatio ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
