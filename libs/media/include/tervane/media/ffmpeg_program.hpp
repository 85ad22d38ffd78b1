#pragma once
// ffmpeg as the media tools start it: found by TERVANE_FFMPEG or an absolute PATH folder, run
// through the one process runner with its progress read as it comes, and its output counted
// only when it says it finished and left a file.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/power/atomic_output.hpp"

namespace tervane::media {

// ffmpeg reports progress about twice a second; one silent this long, on both streams, is stuck.
inline constexpr std::chrono::milliseconds kFfmpegStallLimit = std::chrono::seconds(120);
// Characters of ffmpeg's error output kept in a failure's detail.
inline constexpr std::size_t kFfmpegDetailLength = 600;
// More error output than a failure could show: past it, ffmpeg is flooding and is stopped.
inline constexpr std::size_t kFfmpegErrorLimit = 1u << 20;

// The files to try, in order, for the PATH value in the dialect's rules: "ffmpeg.exe" and then
// "ffmpeg" in each folder on Windows, "ffmpeg" on the host. Empty and relative folders are
// skipped, so a program in the working folder is never taken for it.
std::vector<std::string> ffmpeg_candidates(std::optional<std::string_view> path_variable,
                                           core::PathDialect dialect = core::kHostPathDialect);

// TERVANE_FFMPEG when it names a regular file (links followed), else the first candidate that
// is one.
std::optional<std::filesystem::path> find_ffmpeg(const core::Environment& environment);

// What a run is given besides its arguments.
struct FfmpegRun {
    const core::Environment& environment;
    std::chrono::milliseconds stall_limit = kFfmpegStallLimit;
    // Polled while ffmpeg runs; true ends its group (the user's cancel, the program's exit).
    core::CancelRequested cancel_requested{};
};

// ".tervane-media-<ns>.<ext>" in the output's folder ("tmp" without an extension): the
// extension is all that tells ffmpeg the output's format.
std::filesystem::path media_temp_path(const std::filesystem::path& output, std::uint64_t nanoseconds);

// Runs ffmpeg with the arguments followed by its progress switches and the temporary output,
// and answers that output ready to be put in place of `target`. Every failure removes the
// temporary file; ffmpeg's group is gone when this returns.
core::Result<power::StreamedOutput> run_ffmpeg(ops::FileSystem& file_system, const std::filesystem::path& program,
                                               std::vector<std::string> arguments,
                                               const std::filesystem::path& temporary,
                                               const std::filesystem::path& target, const FfmpegRun& run);

// How a path is named to ffmpeg: "file:" and the absolute path, so that a name such as
// "concat:x" or "http:y" is never taken for a protocol.
std::string ffmpeg_file_argument(const std::filesystem::path& path);

}  // namespace tervane::media
