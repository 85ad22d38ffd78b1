#pragma once
// What the media and image tools share about their one output file: the mode word, the input
// check, the output's name, and its write by mode with the power-undo record that takes it back.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/power/atomic_output.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::media {

// "copy": a new file, never over an existing one. "replace": over the file at the output path,
// which is first saved in the power-undo store.
enum class OutputMode : std::uint8_t { copy, replace };

std::string_view output_mode_word(OutputMode mode);
// The request's word, trimmed; empty is "copy". Anything else: INVALID_INPUT.
core::Result<OutputMode> read_output_mode(std::string_view word);

struct MediaToolResult {
    std::string path{};
    std::string original_path{};
    std::string kind{};  // "media" or "image"
    std::uint64_t bytes_written = 0;
    std::string mode{};
    std::optional<std::string> undo_id{};
    std::optional<std::uint32_t> width{};
    std::optional<std::uint32_t> height{};
    std::optional<std::string> detail{};
};

// The input's own metadata (a final link not followed); links and anything but a regular file
// are refused.
core::Result<ops::ItemInfo> check_tool_input(ops::FileSystem& file_system, const std::filesystem::path& input);

// How a default output name ends: an extension put after the stem and a dot, or a suffix that
// already holds its extension ("-trimmed.wav").
enum class TailStyle : std::uint8_t { extension, suffix };

// Replace: the input itself. Copy: the request's output text when it is not blank, else a free
// name in the input's folder made of the input's stem and the tail.
std::filesystem::path choose_tool_output_path(ops::FileSystem& file_system, const std::filesystem::path& input,
                                              std::string_view output_text, OutputMode mode, std::string_view tail,
                                              TailStyle style);

inline constexpr unsigned kLastOutputVariant = 9999;

// The path itself when nothing stands there; else the first free "stem (n).ext" beside it for
// n = 2 … 9999 (the stem or the extension taken from the defaults when the name has none);
// else the path itself, which a copy-mode write then refuses.
std::filesystem::path free_output_path(ops::FileSystem& file_system, const std::filesystem::path& path,
                                       std::string_view default_stem = "file", std::string_view default_extension = "");

// ALREADY_EXISTS "The output file already exists.", located at the path.
core::TervaneError output_exists_error(const std::filesystem::path& path);

// Writes the bytes by mode and answers the undo record's id: copy makes a "removeCreated"
// record and never replaces an item (one that appears meanwhile included); replace saves an
// existing file first and makes a "replaceFile" record, and answers none when nothing was there.
core::Result<std::optional<std::string>> write_tool_output(const power::UndoStore& store,
                                                           const std::filesystem::path& output, std::string_view bytes,
                                                           OutputMode mode, std::string_view label);

// The same for an output already complete in its temporary file (written by another program, or
// streamed): flushed and renamed into place, never read back.
core::Result<std::optional<std::string>> place_tool_output(const power::UndoStore& store, power::StreamedOutput staged,
                                                           OutputMode mode, std::string_view label);

}  // namespace tervane::media

namespace tervane::core::json {

template <>
struct Fields<media::MediaToolResult> {
    using T = media::MediaToolResult;
    static constexpr std::string_view name = "MediaToolResult";
    static constexpr auto list = std::tuple{
        field("path", &T::path),
        field("originalPath", &T::original_path),
        field("kind", &T::kind),
        field("bytesWritten", &T::bytes_written),
        field("mode", &T::mode),
        field("undoId", &T::undo_id, omit_empty),
        field("width", &T::width, omit_empty),
        field("height", &T::height, omit_empty),
        field("detail", &T::detail, omit_empty),
    };
};
extern template struct Codec<media::MediaToolResult>;

}  // namespace tervane::core::json
