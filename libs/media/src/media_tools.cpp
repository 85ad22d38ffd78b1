/*
 * Converts and trims audio and video files, and reports whether ffmpeg can be found. Both
 * operations check the request first, then pick an output path, build the result as a staged file
 * and hand that to place_tool_output, which yields an optional undo id. Conversion goes through
 * ffmpeg; trimming copies byte ranges itself for a WAV file unless re-encoding is asked for, and
 * uses ffmpeg otherwise. A failing step returns its error at once, so no later step runs.
 */
#include "tervane/media/media_tools.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/media/wav_layout.hpp"
#include "tervane/power/atomic_output.hpp"

namespace tervane::core::json {
// Explicit instantiation emits the codec code for these three records in this translation unit.
template struct Codec<media::MediaToolsStatus>;
template struct Codec<media::MediaConvertRequest>;
template struct Codec<media::MediaTrimRequest>;
}  // namespace tervane::core::json

namespace tervane::media {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

constexpr std::string_view kConvertLabel = "Convert media";
constexpr std::string_view kTrimLabel = "Trim media";
constexpr std::string_view kMediaKind = "media";
// The reads of a WAV file's chunk headers go through a window this large.
constexpr std::size_t kWavReadWindow = 64 * 1024;

// Changes A to Z alone, whatever the locale, so the bytes of a multi-byte UTF-8 character pass
// through unaltered.
std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string path_text(const fs::path& path) { return core::utf8_lossy(path.native()); }

// The switches every run starts with: no prompt, no banner, only errors on standard error.
std::vector<std::string> ffmpeg_preamble() { return {"-y", "-hide_banner", "-loglevel", "error", "-nostdin"}; }

// The original path is reported as the request gave it, less the surrounding blanks, and an absent
// undo id stays absent in the result.
MediaToolResult media_result(const fs::path& output, std::string_view input, std::uint64_t bytes, OutputMode mode,
                             std::optional<std::string> undo_id, std::string detail) {
    return MediaToolResult{.path = path_text(output),
                           .original_path = std::string(input),
                           .kind = std::string(kMediaKind),
                           .bytes_written = bytes,
                           .mode = std::string(output_mode_word(mode)),
                           .undo_id = std::move(undo_id),
                           .detail = std::move(detail)};
}

// Runs ffmpeg into a temporary file beside the output and puts the result in place by mode.
core::Result<std::pair<std::uint64_t, std::optional<std::string>>> convert_with_ffmpeg(
    const power::UndoStore& store, const FfmpegRun& run, const fs::path& program, std::vector<std::string> arguments,
    const fs::path& output, OutputMode mode, std::string_view label) {
    const fs::path temporary = media_temp_path(output, power::epoch_nanoseconds());
    TRY(auto staged, run_ffmpeg(store.file_system, program, std::move(arguments), temporary, output, run));
    // The size has to be taken before staged is moved into the next call.
    const std::uint64_t bytes = staged.size();
    TRY(auto undo_id, place_tool_output(store, std::move(staged), mode, label));
    return std::pair{bytes, std::move(undo_id)};
}

// Reads through a window, so that a walk over many small chunks costs few reads.
class WindowReader {
public:
    WindowReader(ops::FileSystem& file_system, int fd, fs::path path)
        : fs_(file_system), fd_(fd), path_(std::move(path)) {}

    // Serves a request from the window when it lies wholly inside, and otherwise refills the
    // window from the requested offset. With bytes 0 to 65535 loaded, 8 bytes at 65532 would end
    // at 65540, so the window is read again from 65532. Near the end of the file the result is
    // shorter than asked, and past it empty, so a caller has to check the length it gets.
    core::Result<std::string> operator()(std::uint64_t offset, std::size_t size) {
        if (offset < start_ || offset + size > start_ + window_.size())
            TRY_VOID(fill(offset, std::max(size, kWavReadWindow)));
        const std::uint64_t at = offset - start_;
        // substr throws when its start lies beyond the string, so an offset past the end of the
        // file is answered here.
        if (at >= window_.size()) return std::string();
        return window_.substr(static_cast<std::size_t>(at), size);
    }

private:
    core::Result<void> fill(std::uint64_t offset, std::size_t size) {
        if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
            return core::fail(core::error_from_errno(errno, path_.string()));
        window_.assign(size, '\0');
        std::size_t got = 0;
        // One read may deliver less than asked, so reading goes on until the window is full or a
        // read of zero bytes marks the end of the file.
        while (got < size) {
            TRY(const std::size_t n, ops::plain_result(fs_.read(fd_, std::span(window_).subspan(got), path_)));
            if (n == 0) break;
            got += n;
        }
        // Cuts off the zero filling that no read replaced; otherwise a caller would take it for
        // file content.
        window_.resize(got);
        start_ = offset;
        return {};
    }

    ops::FileSystem& fs_;
    int fd_;
    fs::path path_;
    std::uint64_t start_ = 0;
    std::string window_;
};

// The kept audio with a new header of the fmt and data chunks only, copied range by range.
core::Result<std::pair<std::uint64_t, std::optional<std::string>>> trim_wav_natively(const power::UndoStore& store,
                                                                                     const fs::path& input,
                                                                                     const fs::path& output,
                                                                                     const MediaTrimRequest& request,
                                                                                     OutputMode mode) {
    auto& file_system = store.file_system;
    TRY(const auto opened, ops::plain_result(file_system.open_file(input)));
    TRY(const auto info, ops::plain_result(file_system.metadata(input)));
    WindowReader reader(file_system, opened.get(), input);
    // std::ref passes this reader itself and not a copy, so the loaded window stays with one
    // object. The layout, the cut and the framing are all worked out before any output is begun,
    // so a WAV file they refuse leaves nothing staged.
    TRY(const auto layout, read_wav_layout(std::ref(reader), info.size));
    TRY(const auto cut, cut_wav(layout, request.start_ms, request.end_ms));
    TRY(const auto framing, wav_framing(layout, cut));

    // The writes follow the order of the finished file: the bytes before the fmt data, the fmt
    // data from the input, the bytes before the audio, then the kept audio. The framing was
    // computed for exactly these lengths, so a change to one write needs the same change in the
    // expected size below.
    TRY(auto staged, power::StreamedOutput::begin(file_system, output));
    TRY_VOID(staged.write(framing.before_fmt));
    TRY_VOID(staged.copy_range_from(opened.get(), layout.fmt_offset, layout.fmt_length));
    TRY_VOID(staged.write(framing.before_data));
    TRY_VOID(staged.copy_range_from(opened.get(), layout.data_offset + cut.start, cut.end - cut.start));
    // The length is given because a plain "\0" literal would convert to an empty view and write
    // nothing. RIFF chunks start at even offsets, hence the filler byte.
    if (framing.pad_after_data) TRY_VOID(staged.write(std::string_view("\0", 1)));
    // With 20 bytes before the fmt data, 16 of fmt data, 8 before the audio, 1001 of audio and a
    // pad byte, the sum is 1046.
    const std::uint64_t expected = framing.before_fmt.size() + layout.fmt_length + framing.before_data.size() +
                                   (cut.end - cut.start) + (framing.pad_after_data ? 1 : 0);
    // A file cut short while it was copied would leave a header that promises more than follows.
    if (staged.size() != expected)
        return core::fail(core::with_location(
            core::new_tervane_error(ErrorCode::Internal, "The WAV file changed while it was trimmed."),
            input.string()));
    const std::uint64_t bytes = staged.size();
    TRY(auto undo_id, place_tool_output(store, std::move(staged), mode, kTrimLabel));
    return std::pair{bytes, std::move(undo_id)};
}

}  // namespace

// Uses the same lookup as the two operations below, so for the same environment it tells whether
// they would find ffmpeg. When nothing is found, the status keeps its default values.
MediaToolsStatus media_tools_status(const core::Environment& environment) {
    MediaToolsStatus status;
    if (const auto found = find_ffmpeg(environment)) {
        status.ffmpeg_available = true;
        status.ffmpeg_path = path_text(*found);
    }
    return status;
}

// Turns a quality from 0 to 100 into one digit for -q:a, where a lower number means better quality
// for many encoders: 0 gives '9', 50 gives 9 - 4 = '5', and 100 gives '0'. Values over 100 count
// as 100, since 255 / 11 = 23 would take the result below '0'.
char audio_quality_digit(std::uint8_t quality) {
    return static_cast<char>('0' + 9 - std::min<unsigned>(quality, 100) / 11);
}

// The milliseconds are padded to three digits, so 61005 becomes "61.005" and not "61.5", which
// would be another time.
std::string seconds_text(std::uint64_t ms) { return fmt::format("{}.{:03}", ms / 1000, ms % 1000); }

core::Result<MediaToolResult> convert_media(const power::UndoStore& store, const FfmpegRun& run,
                                            const MediaConvertRequest& request) {
    const std::string_view input_text = core::trim_blanks(request.input_path);
    if (input_text.empty()) return core::fail(ErrorCode::InvalidInput, "Choose an audio or video file.");
    // The lowered, trimmed text is used from here on, for the list check, the new extension and
    // the message, so " WAV " counts as "wav".
    const std::string format = ascii_lower(core::trim_blanks(request.target_format));
    if (std::find(kMediaTargetFormats.begin(), kMediaTargetFormats.end(), format) == kMediaTargetFormats.end())
        return core::fail(ErrorCode::InvalidInput, fmt::format("Unsupported target format '{}'.", format));
    TRY(const OutputMode mode, read_output_mode(request.mode));
    const fs::path input(std::string{input_text});
    TRY_VOID(check_tool_input(store.file_system, input));
    const auto program = find_ffmpeg(run.environment);
    if (!program)
        return core::fail(ErrorCode::ProviderUnsupported,
                          "ffmpeg was not found on PATH. Install ffmpeg (or set TERVANE_FFMPEG) to convert audio and "
                          "video files.");
    // Replace writes beside the input when the format changes its extension; the input stays.
    const fs::path output = mode == OutputMode::replace
                                ? fs::path(input).replace_extension(format)
                                : choose_tool_output_path(store.file_system, input, request.output_path, mode, format,
                                                          TailStyle::extension);
    auto arguments = ffmpeg_preamble();
    // ffmpeg applies options to the next file named on its command line, so the quality switch has
    // to follow the input to act on the output.
    arguments.insert(arguments.end(), {"-i", ffmpeg_file_argument(input)});
    if (request.quality)
        arguments.insert(arguments.end(), {"-q:a", std::string(1, audio_quality_digit(*request.quality))});
    TRY(auto written, convert_with_ffmpeg(store, run, *program, std::move(arguments), output, mode, kConvertLabel));
    return media_result(output, input_text, written.first, mode, std::move(written.second), "Converted to " + format);
}

core::Result<MediaToolResult> trim_media(const power::UndoStore& store, const FfmpegRun& run,
                                         const MediaTrimRequest& request) {
    const std::string_view input_text = core::trim_blanks(request.input_path);
    if (input_text.empty()) return core::fail(ErrorCode::InvalidInput, "Choose an audio or video file.");
    // Equal times are refused too. This check also keeps the unsigned subtraction for the duration
    // further down from wrapping around.
    if (request.end_ms <= request.start_ms)
        return core::fail(ErrorCode::InvalidInput, "The trim end must be after the trim start.");
    TRY(const OutputMode mode, read_output_mode(request.mode));
    const fs::path input(std::string{input_text});
    TRY_VOID(check_tool_input(store.file_system, input));
    // The extension keeps its case for the output name and loses its leading dot: "talk.WAV" gives
    // the ending "-trimmed.WAV", and only the comparison with "wav" is done in lower case. A name
    // without an extension gets "bin".
    const std::string extension = input.has_extension() ? path_text(input.extension()).substr(1) : std::string("bin");
    const bool wav = ascii_lower(extension) == "wav";
    const fs::path output = choose_tool_output_path(store.file_system, input, request.output_path, mode,
                                                    "-trimmed." + extension, TailStyle::suffix);
    // An error from the native trim is returned as it is; there is no second attempt through
    // ffmpeg.
    if (wav && !request.reencode) {
        TRY(auto written, trim_wav_natively(store, input, output, request, mode));
        return media_result(output, input_text, written.first, mode, std::move(written.second), "Native PCM WAV trim");
    }
    const auto program = find_ffmpeg(run.environment);
    if (!program)
        return core::fail(ErrorCode::ProviderUnsupported,
                          "ffmpeg was not found on PATH. Install ffmpeg (or set TERVANE_FFMPEG) for this media "
                          "format; uncompressed PCM WAV can be trimmed natively.");
    auto arguments = ffmpeg_preamble();
    // With -ss before -i, ffmpeg seeks in the input, and -t takes a duration, not an end time. A
    // trim from 1500 to 4250 ms becomes "-ss 1.500" and "-t 2.750".
    arguments.insert(arguments.end(), {"-ss", seconds_text(request.start_ms), "-i", ffmpeg_file_argument(input), "-t",
                                       seconds_text(request.end_ms - request.start_ms)});
    // Copying the streams avoids a loss of quality, but a video cut can then start only at a key
    // frame. Without this switch ffmpeg picks encoders to suit the output format.
    if (!request.reencode) arguments.insert(arguments.end(), {"-c", "copy"});
    TRY(auto written, convert_with_ffmpeg(store, run, *program, std::move(arguments), output, mode, kTrimLabel));
    return media_result(output, input_text, written.first, mode, std::move(written.second), "Trimmed with ffmpeg");
}

}  // namespace tervane::media
