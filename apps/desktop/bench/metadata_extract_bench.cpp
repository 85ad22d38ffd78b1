// Extracts the metadata of a folder of JPEG files with EXIF the way extract_metadata does (the
// command's batches of 1000 paths): first with an empty cache (every file opened and parsed,
// every row written; the files' pages evicted first), then again (every answer from the cache),
// each pass up to the answer's text as the command hands it back,
// beside the reference reader of the same folder, also started on evicted files:
//   exiftool -fast2 -json -r <folder>
// Prints the times, cold as a ratio to the reference and warm as a ratio to cold. Run from a
// release build. Usage: tervane_metadata_bench [COUNT]

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/content_store.hpp"
#include "content/metadata_command.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/metadata/testing/image_fixtures.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tervane;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kDefaultFiles = 2000;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<std::string> write_jpegs(const fs::path& folder, std::size_t count) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) {
        // A few sizes, so that the files are not one file repeated.
        const auto width = static_cast<std::uint32_t>(320 + (i % 7) * 16);
        const auto bytes = metadata::testing::jpeg_file(width, 240, metadata::testing::camera_exif(i % 2 == 0));
        paths.push_back((folder / ("IMG_" + std::to_string(10000 + i) + ".JPG")).string());
        std::ofstream(paths.back(), std::ios::binary) << bytes;
    }
    return paths;
}

// Takes the files' pages out of the page cache (their own pages only, nothing else of the
// machine's), so that a cold pass reads them from the disk.
void evict_from_page_cache(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

double extraction_pass(desktop::ContentStore& store, const std::vector<std::string>& paths) {
    const auto start = Clock::now();
    std::size_t answered = 0, with_camera = 0, text_bytes = 0;
    for (std::size_t at = 0; at < paths.size(); at += desktop::kExtractMetadataMaxPaths) {
        const auto end = std::min(at + desktop::kExtractMetadataMaxPaths, paths.size());
        const std::vector<std::string> batch(paths.begin() + static_cast<std::ptrdiff_t>(at),
                                             paths.begin() + static_cast<std::ptrdiff_t>(end));
        const auto answer = desktop::extract_metadata_for_paths(store, *metadata::host_metadata_files(), batch, false);
        // The answer's text, as the command hands it back.
        answered += answer.size();
        text_bytes += core::json::to_compact(answer).size();
        for (const auto& [path, record] : answer) with_camera += record.camera ? 1 : 0;
    }
    const double elapsed = seconds_since(start);
    std::printf("  %zu answered, %zu with a camera, %zu bytes of answer\n", answered, with_camera, text_bytes);
    return elapsed;
}

double reference_pass(const fs::path& folder) {
    core::ProcessSpec spec;
    spec.arguments = {"exiftool", "-fast2", "-json", "-r", folder.string()};
    spec.environment = {"PATH=/usr/bin:/bin"};
    spec.time_limit = std::chrono::minutes(10);
    spec.output_limit = 256u << 20;
    const auto start = Clock::now();
    const auto run = core::run_process(spec);
    const double elapsed = seconds_since(start);
    if (!run || !run->succeeded()) {
        std::fprintf(stderr, "exiftool did not run (package libimage-exiftool-perl)\n");
        std::exit(1);
    }
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : kDefaultFiles;
    test_support::TempDir dir("tervane-metadata-bench");
    const auto folder = dir.path() / "photos";
    const auto paths = write_jpegs(folder, count);
    fs::create_directories(dir.path() / "config");
    auto store = desktop::open_content_store(dir.path() / "config");
    if (!store) {
        std::fprintf(stderr, "content store: %s\n", store.error().message.c_str());
        return 1;
    }
    std::printf("%zu JPEG files with EXIF in %s\n", paths.size(), folder.c_str());

    std::printf("reference: exiftool -fast2 -json -r\n");
    evict_from_page_cache(paths);
    const double reference = reference_pass(folder);
    std::printf("cold (empty cache, files out of the page cache):\n");
    evict_from_page_cache(paths);
    const double cold = extraction_pass(**store, paths);
    std::printf("warm (every file cached):\n");
    const double warm = extraction_pass(**store, paths);

    std::printf(
        "\nreference %.3f s\ncold      %.3f s  (%.3fx the reference; target below 0.5x)\n"
        "warm      %.3f s  (%.3fx cold; target below 0.1x)\n",
        reference, cold, cold / reference, warm, warm / cold);
    return 0;
}
