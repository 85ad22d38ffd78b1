// Extracts the metadata of a folder of JPEG files with EXIF the way extract_metadata does (the
// command's batches of 1000 paths): first with an empty cache (every file opened and parsed,
// every row written; the files' pages evicted first), then again (every answer from the cache),
// each pass up to the answer's text as the command hands it back,
// beside the reference reader of the same folder, also started on evicted files:
//   exiftool -fast2 -json -r <folder>
// Prints the times, cold as a ratio to the reference and warm as a ratio to cold. Then a folder of
// MP3, MP4 and PDF files (MEDIA_COUNT of each) cold beside the same reference. Run from a release
// build. Usage: tervane_metadata_bench [COUNT] [MEDIA_COUNT]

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
#include "tervane/metadata/testing/media_fixtures.hpp"
#include "tervane/testing/fail_run.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tervane;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kDefaultFiles = 2000;
constexpr std::size_t kDefaultMediaFiles = 500;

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

std::string write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// Songs with ID3v2 tags and 128 kbps frames, movies with their moov before a media-data box, and
// PDFs with a page tree and an information dictionary; each about 100 KiB.
std::vector<std::string> write_media(const fs::path& folder, std::size_t count) {
    using namespace metadata::testing;
    fs::create_directories(folder);
    std::vector<std::string> paths;
    const std::string filler(100 * 1024, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        const auto n = std::to_string(i);
        const auto tags = id3_frame(3, "TIT2", std::string(1, '\0') + "Song " + n) +
                          id3_frame(3, "TPE1", std::string(1, '\0') + "Band");
        std::string song = id3v2_tag(3, tags, 1024);
        while (song.size() < filler.size()) song += mp3_frame_128k();
        paths.push_back(write_file(folder / ("song" + n + ".mp3"), song));
        const auto moov = box("moov", mvhd_v0(1000, static_cast<std::uint32_t>(60000 + i)) +
                                          track("avc1", 1920u << 16, 1080u << 16) + track("mp4a", 0, 0));
        paths.push_back(write_file(folder / ("clip" + n + ".mp4"), ftyp("isom") + moov + box("mdat", filler)));
        std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                         "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>",
                                         "<< /Title (Report " + n + ") /Author (Writer) /Producer (Bench) >>",
                                         "<< /Length " + std::to_string(filler.size()) + " >>\nstream\n" +
                                             std::string(filler.size(), 'x') + "\nendstream"};
        paths.push_back(write_file(folder / ("doc" + n + ".pdf"), pdf_file(objects, "/Root 1 0 R /Info 4 0 R")));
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

double extraction_pass(desktop::ContentStore& store, const std::vector<std::string>& paths,
                       std::optional<std::string> (*fact)(const metadata::ExtractedMetadata&)) {
    const auto start = Clock::now();
    std::size_t answered = 0, with_fact = 0, text_bytes = 0;
    for (std::size_t at = 0; at < paths.size(); at += desktop::kExtractMetadataMaxPaths) {
        const auto end = std::min(at + desktop::kExtractMetadataMaxPaths, paths.size());
        const std::vector<std::string> batch(paths.begin() + static_cast<std::ptrdiff_t>(at),
                                             paths.begin() + static_cast<std::ptrdiff_t>(end));
        const auto answer = desktop::extract_metadata_for_paths(store, *metadata::host_metadata_files(), batch, false);
        // The answer's text, as the command hands it back.
        answered += answer.size();
        text_bytes += core::json::to_compact(answer).size();
        for (const auto& [path, record] : answer) with_fact += fact(record) ? 1 : 0;
    }
    const double elapsed = seconds_since(start);
    std::printf("  %zu answered, %zu with the expected fact, %zu bytes of answer\n", answered, with_fact, text_bytes);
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
        std::exit(1);  // NOLINT(concurrency-mt-unsafe): the benchmark runs on one thread
    }
    return elapsed;
}

std::optional<std::string> camera_of(const metadata::ExtractedMetadata& m) { return m.camera; }
// Each of the three kinds has a title.
std::optional<std::string> title_of(const metadata::ExtractedMetadata& m) {
    if (m.codec && !m.title) return m.codec;
    return m.title;
}

int run(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : kDefaultFiles;
    const std::size_t media_count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : kDefaultMediaFiles;
    test_support::TempDir dir("tervane-metadata-bench");
    const auto folder = dir.path() / "photos";
    const auto paths = write_jpegs(folder, count);
    const auto media_folder = dir.path() / "media";
    const auto media = write_media(media_folder, media_count);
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
    const double cold = extraction_pass(**store, paths, camera_of);
    std::printf("warm (every file cached):\n");
    const double warm = extraction_pass(**store, paths, camera_of);

    std::printf("\n%zu MP3, MP4 and PDF files in %s\nreference: exiftool -fast2 -json -r\n", media.size(),
                media_folder.c_str());
    evict_from_page_cache(media);
    const double media_reference = reference_pass(media_folder);
    std::printf("cold (empty cache, files out of the page cache):\n");
    evict_from_page_cache(media);
    const double media_cold = extraction_pass(**store, media, title_of);

    std::printf(
        "\nphotos: reference %.3f s\n        cold      %.3f s  (%.3fx the reference; target below 0.5x)\n"
        "        warm      %.3f s  (%.3fx cold; target below 0.1x)\n",
        reference, cold, cold / reference, warm, warm / cold);
    std::printf("media:  reference %.3f s\n        cold      %.3f s  (%.3fx the reference; target below 0.5x)\n",
                media_reference, media_cold, media_cold / media_reference);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return tervane::test_support::run_reporting_failure("metadata benchmark", [&] { return run(argc, argv); });
}
