/*
 * Finds an ffmpeg program and runs it so that its output first lands in a temporary file.
 * run_ffmpeg starts the process, feeds its progress report to ProgressLines until the stream ends,
 * then waits for the outcome. The temporary file is passed on for the target only after a
 * successful exit, a final "progress=end" and a non-empty file; otherwise it is removed.
 */
#include "tervane/media/ffmpeg_program.hpp"

#include <sys/stat.h>

#include <array>
#include <span>
#include <utility>

#include "tervane/core/unicode_text.hpp"

namespace tervane::media {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

// A progress line longer than this is no progress line; it is dropped.
constexpr std::size_t kLongestProgressLine = 4096;

// stat follows symbolic links, so a link to a program counts, while a folder that happens to be
// called ffmpeg does not.
bool is_regular_file(const fs::path& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Relative search path entries would depend on the working directory. In the Windows dialect
// "C:\bin", "C:/bin" and "\\server\bin" pass, but "C:bin" does not, since its third character is
// no slash.
bool is_absolute_folder(std::string_view folder, core::PathDialect dialect) {
    if (dialect == core::PathDialect::posix) return folder.starts_with('/');
    const bool drive = folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
    return drive || folder.starts_with("\\\\");
}

// Remembers the value of the last "progress=" line of ffmpeg's "-progress" report, which is
// "end" once it has written its output whole.
class ProgressLines {
public:
    // Chunks may split a line anywhere, so the unfinished part stays in `line_` between calls:
    // "progress=e" and then "nd\n" still gives "end". Past the length limit further bytes are
    // ignored until the line break, which bounds the memory. A last line without its line break is
    // not counted.
    void feed(std::string_view bytes) {
        for (const char c : bytes) {
            if (c != '\n') {
                if (line_.size() < kLongestProgressLine) line_.push_back(c);
                continue;
            }
            if (line_.ends_with('\r')) line_.pop_back();
            if (line_.starts_with("progress=")) last_ = line_.substr(9);
            line_.clear();
        }
    }
    bool finished() const { return last_ == "end"; }

private:
    std::string line_;
    std::string last_;
};

// Counts code points, not bytes, so a cut never splits a character: one character of "é" keeps
// both its bytes. Invalid input is made valid UTF-8 first.
std::string first_characters(std::string_view text, std::size_t count) {
    const std::string valid = core::utf8_lossy(text);
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < valid.size(); ++n) at += core::decode_code_point(valid, at).length;
    return valid.substr(0, at);
}

core::TervaneError with_detail(core::TervaneError error, std::string detail) {
    error.detail = std::move(detail);
    return error;
}

// Meant for outcomes that did not succeed. Cancelling and stalling have their own messages; for
// the rest the start of ffmpeg's error output goes into the detail, not into the message.
core::TervaneError outcome_error(const core::ProcessOutcome& outcome) {
    switch (outcome.end) {
        case core::ProcessEnd::cancelled:
            return core::new_tervane_error(ErrorCode::Cancelled, "The operation was cancelled.");
        case core::ProcessEnd::stalled:
            return core::new_tervane_error(ErrorCode::Internal, "ffmpeg stopped responding and was ended.");
        default:
            return with_detail(
                core::new_tervane_error(ErrorCode::Internal, "ffmpeg could not complete the media operation."),
                first_characters(outcome.standard_error, kFfmpegDetailLength));
    }
}

bool usable_output(ops::FileSystem& file_system, const fs::path& temporary) {
    const auto info = file_system.metadata(temporary);
    return info && info->type == ops::ItemType::file && info->size > 0;
}

}  // namespace

std::vector<std::string> ffmpeg_candidates(std::optional<std::string_view> path_variable, core::PathDialect dialect) {
    std::vector<std::string> candidates;
    if (!path_variable) return candidates;
    const char separator = dialect == core::PathDialect::windows ? ';' : ':';
    const char slash = core::path_separator(dialect);
    // In each folder the .exe name is tried before the bare one.
    static constexpr std::array<std::string_view, 2> kWindowsNames{"ffmpeg.exe", "ffmpeg"};
    static constexpr std::array<std::string_view, 1> kHostNames{"ffmpeg"};
    const std::span<const std::string_view> names = dialect == core::PathDialect::windows
                                                        ? std::span<const std::string_view>(kWindowsNames)
                                                        : kHostNames;
    std::string_view rest = *path_variable;
    for (;;) {
        const auto at = rest.find(separator);
        // With no separator left, `at` is npos and the substring is the whole remainder, so the
        // last entry is handled like the others before the loop ends.
        const std::string_view folder = rest.substr(0, at);
        if (is_absolute_folder(folder, dialect)) {
            // `folder` cannot be empty here, as an empty entry is not absolute.
            // "/usr/bin:bin:/opt/" thus gives "/usr/bin/ffmpeg" and "/opt/ffmpeg".
            const bool ends_in_slash = folder.back() == slash || folder.back() == '/';
            for (const auto name : names)
                candidates.push_back(std::string(folder) + (ends_in_slash ? "" : std::string(1, slash)) +
                                     std::string(name));
        }
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    return candidates;
}

std::optional<fs::path> find_ffmpeg(const core::Environment& environment) {
    // The chosen program wins over the search path, but a value that names no regular file is
    // passed over and the search goes on. The path is made absolute so that it stays valid if the
    // working directory changes.
    if (const auto chosen = environment.get("TERVANE_FFMPEG"); chosen && !chosen->empty() && is_regular_file(*chosen))
        return fs::absolute(*chosen);
    const auto path = environment.get("PATH");
    for (const auto& candidate : ffmpeg_candidates(path ? std::optional<std::string_view>(*path) : std::nullopt))
        if (is_regular_file(candidate)) return fs::path(candidate);
    return std::nullopt;
}

// The file sits beside the output, and keeps its extension because ffmpeg picks the container
// format from it: "/a/b.mp4" with 7 gives "/a/.tervane-media-7.mp4". The number is what tells two
// runs in one folder apart.
fs::path media_temp_path(const fs::path& output, std::uint64_t nanoseconds) {
    const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
    const std::string extension = output.has_extension() ? core::utf8_lossy(output.extension().native()) : ".tmp";
    return folder / (".tervane-media-" + std::to_string(nanoseconds) + extension);
}

// The "file:" prefix keeps ffmpeg from reading a name such as "a:b.mp4" as a protocol, or one with
// a leading dash as an option. If the absolute path cannot be found, the path is used as given.
std::string ffmpeg_file_argument(const fs::path& path) {
    std::error_code failed;
    const fs::path absolute = fs::absolute(path, failed);
    return "file:" + (failed ? path : absolute).string();
}

core::Result<power::StreamedOutput> run_ffmpeg(ops::FileSystem& file_system, const fs::path& program,
                                               std::vector<std::string> arguments, const fs::path& temporary,
                                               const fs::path& target, const FfmpegRun& run) {
    core::ProcessSpec spec;
    spec.arguments.push_back(program.string());
    spec.arguments.insert(spec.arguments.end(), std::make_move_iterator(arguments.begin()),
                          std::make_move_iterator(arguments.end()));
    // The output name has to come last, since ffmpeg applies options to the file that follows
    // them; the caller's arguments therefore hold no output. "pipe:1" sends the progress report to
    // standard output, where the loop below reads it.
    spec.arguments.insert(spec.arguments.end(), {"-progress", "pipe:1", "-nostats", ffmpeg_file_argument(temporary)});
    // The child gets just these variables, not the whole environment.
    spec.environment = core::chosen_environment(run.environment, {"PATH", "HOME", "LANG", "LC_ALL", "TMPDIR"});
    // A long conversion may run for hours while it reports; only silence ends it.
    spec.time_limit = core::kNoTimeLimit;
    spec.stall_limit = run.stall_limit;
    spec.output_limit = kFfmpegErrorLimit;
    spec.stream_output = true;
    auto running = core::RunningProcess::start(spec);
    if (!running) {
        const auto& error = running.error();
        return core::fail(with_detail(core::new_tervane_error(ErrorCode::Internal, "Could not start ffmpeg."),
                                      error.detail.value_or(error.message)));
    }
    // The file may not exist yet when ffmpeg fails early, so the result of removing it is ignored.
    const auto discard = [&] { (void)file_system.remove_file(temporary); };
    ProgressLines progress;
    std::array<char, 4096> chunk{};
    for (;;) {
        auto got = running->read_output(chunk.data(), chunk.size(), run.cancel_requested);
        // A read error ends the loop just as the end of the stream does; the verdict comes from
        // wait() below.
        if (!got || *got == 0) break;
        progress.feed(std::string_view(chunk.data(), *got));
    }
    const core::ProcessOutcome outcome = running->wait(run.cancel_requested);
    if (!outcome.succeeded()) {
        discard();
        return core::fail(outcome_error(outcome));
    }
    // An exit code alone is no proof: the output counts only when ffmpeg said it finished and
    // left a non-empty file.
    if (!progress.finished() || !usable_output(file_system, temporary)) {
        discard();
        return core::fail(ErrorCode::Internal, "ffmpeg produced no usable output.");
    }
    // From here on the temporary file is in the hands of the returned StreamedOutput, and
    // `discard` must no longer run.
    return power::StreamedOutput::adopt(file_system, temporary, target);
}

}  // namespace tervane::media
