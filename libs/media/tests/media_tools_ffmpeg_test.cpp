// Trim and convert with Debian's ffmpeg on a clip it makes: the outputs read back with ffprobe.

#include <gtest/gtest.h>

#include "tervane/core/clock.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/media/media_tools.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::media {
namespace {

namespace fs = std::filesystem;

// Makes a short clip with the installed ffmpeg, passes it through trim_media and convert_media,
// and measures the outputs with ffprobe, so the library's results are judged by a separate tool.
// The clip must exist before either call, and both read it without changing it. A command that
// fails here is recorded as a test failure but still returns what it printed, or empty text if it
// could not be run.
std::string run(std::vector<std::string> arguments) {
    core::ProcessSpec spec;
    spec.arguments = std::move(arguments);
    spec.environment = {"PATH=/usr/bin:/bin"};
    auto outcome = core::run_process(spec);
    EXPECT_TRUE(outcome && outcome->succeeded()) << (outcome ? outcome->standard_error : outcome.error().message);
    return outcome ? outcome->standard_output : std::string();
}

// The output options leave bare values, one to a line. Just the trailing newlines are cut, so a
// query that matches two streams keeps the break between them.
std::string probe(const fs::path& file, const std::string& entry) {
    std::string value = run({"/usr/bin/ffprobe", "-v", "error", "-show_entries", entry, "-of",
                             "default=noprint_wrappers=1:nokey=1", file.string()});
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

TEST(MediaToolsWithFfmpeg, TrimsByStreamCopyAndConvertsToMatroska) {
    if (!fs::exists("/usr/bin/ffmpeg") || !fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    test_support::TempDir dir{"tervane-ffmpeg"};
    const fs::path clip = dir / "clip.mp4";
    // "-g 1" makes each video frame a key frame. A stream copy can start cleanly only at a key
    // frame, so without it the cut at 500 ms could land far from the request.
    run({"/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=duration=2:size=64x48:rate=10", "-f", "lavfi",
         "-i", "sine=duration=2", "-c:v", "mpeg4", "-g", "1", "-c:a", "aac", "-shortest", clip.string()});
    ASSERT_TRUE(fs::exists(clip));

    const auto file_system = ops::linux_file_system();
    core::ManualClock clock{1'700'000'000'000};
    const power::UndoStore store{*file_system, dir / "cache" / "power-undo", clock};
    core::MapEnvironment environment;
    // The search path is set by hand, so finding ffmpeg does not depend on the environment the
    // tests are started from.
    environment.set("PATH", "/usr/bin:/bin");
    const FfmpegRun ffmpeg{.environment = environment};

    const auto trimmed = trim_media(store, ffmpeg,
                                    MediaTrimRequest{.input_path = clip.string(), .start_ms = 500, .end_ms = 1500});
    ASSERT_TRUE(trimmed) << trimmed.error().message << " " << trimmed.error().detail.value_or("");
    EXPECT_EQ(trimmed->path, (dir / "clip-trimmed.mp4").string());
    EXPECT_EQ(trimmed->bytes_written, fs::file_size(trimmed->path));
    // The request is 1500 - 500 = 1000 ms, but copied packets are not split, so the length is
    // checked within a range. Empty probe output would make stod throw.
    const double duration = std::stod(probe(trimmed->path, "format=duration"));
    EXPECT_GT(duration, 0.8);
    EXPECT_LT(duration, 1.3);

    const auto converted = convert_media(store, ffmpeg,
                                         MediaConvertRequest{.input_path = clip.string(), .target_format = "mkv"});
    ASSERT_TRUE(converted) << converted.error().message << " " << converted.error().detail.value_or("");
    EXPECT_EQ(converted->path, (dir / "clip.mkv").string());
    // ffprobe reports this pair for Matroska files, as one demuxer reads both formats.
    EXPECT_EQ(probe(converted->path, "format=format_name"), "matroska,webm");
    EXPECT_EQ(probe(converted->path, "stream=codec_type"), "video\naudio");
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tervane-media-")) << entry.path();
}

}  // namespace
}  // namespace tervane::media
