/*
 * Declares the requests, entry points and JSON field tables for converting and trimming media. A
 * request goes to its function with the undo store and the ffmpeg runner, and comes back as a
 * MediaToolResult or an error. The status query stands apart and needs only the environment.
 * Nothing here holds state between calls.
 */
#pragma once
// The media tools: whether ffmpeg is there, conversion into one of twelve formats, and trimming,
// which a PCM WAV file gets natively (its kept audio copied range by range, no ffmpeg needed).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/media/ffmpeg_program.hpp"
#include "tervane/media/tool_outputs.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::media {

// The count is part of the type: a thirteenth name fails to compile until it is raised, while a
// removed name leaves an empty entry at the end, which an empty target format would equal.
inline constexpr std::array<std::string_view, 12> kMediaTargetFormats{"mp3", "wav",  "ogg", "flac", "m4a", "aac",
                                                                      "mp4", "webm", "mkv", "mov",  "gif", "avi"};

struct MediaToolsStatus {
    bool ffmpeg_available = false;
    std::optional<std::string> ffmpeg_path{};
    // True by default whatever ffmpeg_available says, since trimming a PCM WAV does not depend on
    // ffmpeg.
    bool wav_trim_native = true;
};

struct MediaConvertRequest {
    std::string input_path{};
    std::string output_path{};
    std::string target_format{};
    // None is distinct from 0, which asks for the lowest quality (digit 9 in audio_quality_digit).
    std::optional<std::uint8_t> quality{};
    std::string mode = "copy";
};

struct MediaTrimRequest {
    std::string input_path{};
    std::string output_path{};
    // Both bounds are unsigned, so compare them before subtracting: 1000 - 1500 would wrap to a
    // huge length instead of going negative.
    std::uint64_t start_ms = 0;
    std::uint64_t end_ms = 0;
    std::string mode = "copy";
    bool reencode = false;
    std::optional<std::uint8_t> quality{};  // read, never used by a trim
};

MediaToolsStatus media_tools_status(const core::Environment& environment);

// ffmpeg's "-q:a" digit for a quality of 0 … 255: 9 for the lowest, 0 from 99 up.
char audio_quality_digit(std::uint8_t quality);
// Milliseconds as seconds with three decimals ("1.500").
std::string seconds_text(std::uint64_t ms);

core::Result<MediaToolResult> convert_media(const power::UndoStore& store, const FfmpegRun& run,
                                            const MediaConvertRequest& request);
core::Result<MediaToolResult> trim_media(const power::UndoStore& store, const FfmpegRun& run,
                                         const MediaTrimRequest& request);

}  // namespace tervane::media

namespace tervane::core::json {

template <>
struct Fields<media::MediaToolsStatus> {
    using T = media::MediaToolsStatus;
    static constexpr std::string_view name = "MediaToolsStatus";
    // The quoted names are the JSON keys, so a member can be renamed freely but a changed string
    // breaks whoever reads or writes the JSON.
    static constexpr auto list = std::tuple{field("ffmpegAvailable", &T::ffmpeg_available),
                                            field("ffmpegPath", &T::ffmpeg_path, omit_empty),
                                            field("wavTrimNative", &T::wav_trim_native)};
};
// Stops implicit instantiation in including files; one source file must instantiate the codec
// explicitly, or uses of it may fail to link.
extern template struct Codec<media::MediaToolsStatus>;

template <>
struct Fields<media::MediaConvertRequest> {
    using T = media::MediaConvertRequest;
    static constexpr std::string_view name = "MediaConvertRequest";
    static constexpr auto list = std::tuple{
        field("inputPath", &T::input_path),
        field("outputPath", &T::output_path),
        field("targetFormat", &T::target_format),
        field("quality", &T::quality),
        field("mode", &T::mode),
    };
};
extern template struct Codec<media::MediaConvertRequest>;

template <>
struct Fields<media::MediaTrimRequest> {
    using T = media::MediaTrimRequest;
    static constexpr std::string_view name = "MediaTrimRequest";
    static constexpr auto list = std::tuple{
        field("inputPath", &T::input_path),
        field("outputPath", &T::output_path),
        field("startMs", &T::start_ms),
        field("endMs", &T::end_ms),
        field("mode", &T::mode),
        field("reencode", &T::reencode),
        field("quality", &T::quality),
    };
};
extern template struct Codec<media::MediaTrimRequest>;

}  // namespace tervane::core::json
