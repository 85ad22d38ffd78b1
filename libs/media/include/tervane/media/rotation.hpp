#pragma once
// An image turned a quarter left or right, over itself (its bytes kept first in the rotate-undo
// folder, so that the undo gives them back) or as a new copy beside it. A JPEG is first made
// upright by its EXIF orientation, so a turn turns the picture as it is seen; only pixels are
// written, so no viewer turns the result again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/media/quick_undo.hpp"

namespace tervane::media {

enum class RotateDirection : std::uint8_t { left, right, count };
enum class RotateMode : std::uint8_t { overwrite, copy, count };

struct RotateImageResult {
    std::string path;
    std::string original_path;
    std::optional<std::string> undo_id{};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string format;
    std::uint64_t bytes_written = 0;
    RotateMode mode = RotateMode::overwrite;
    RotateDirection direction = RotateDirection::right;
};

struct RotateUndoRecord {
    std::string id;
    std::string path;
    std::string format;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t created_ms = 0;
};

using UndoRotateResult = RestoredFile;

// What rotation reaches: the rotate-undo folder, the JPEG orientation reader, the hook told of a
// file whose content changed (the program drops its cached previews), and the BMP codec.
struct RotationContext {
    BackupFolder undo;
    OrientationReader orientation;
    std::function<void(const std::string& path)> file_changed;
    ForeignCodec bmp{};
};

// "<stem> - Rotated.<ext>", then " (n)" for n = 2 … 999 before the extension, then " (copy)".
std::filesystem::path rotated_copy_path(ops::FileSystem& file_system, const std::filesystem::path& path);

core::Result<RotateImageResult> rotate_image(const RotationContext& context, const std::filesystem::path& path,
                                             RotateDirection direction, RotateMode mode);
core::Result<UndoRotateResult> undo_rotate_image(const RotationContext& context, std::string_view id);

}  // namespace tervane::media

namespace tervane::core::json {

template <>
struct EnumNames<media::RotateDirection> {
    static constexpr auto names = enum_table<media::RotateDirection, std::string_view>({"left", "right"});
};
template <>
struct EnumNames<media::RotateMode> {
    static constexpr auto names = enum_table<media::RotateMode, std::string_view>({"overwrite", "copy"});
};

template <>
struct Fields<media::RotateImageResult> {
    using T = media::RotateImageResult;
    static constexpr std::string_view name = "RotateImageResult";
    static constexpr auto list = std::tuple{
        field("path", &T::path),
        field("originalPath", &T::original_path),
        field("undoId", &T::undo_id, omit_empty),
        field("width", &T::width),
        field("height", &T::height),
        field("format", &T::format),
        field("bytesWritten", &T::bytes_written),
        field("mode", &T::mode),
        field("direction", &T::direction),
    };
};
extern template struct Codec<media::RotateImageResult>;

template <>
struct Fields<media::RotateUndoRecord> {
    using T = media::RotateUndoRecord;
    static constexpr std::string_view name = "RotateUndoRecord";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),         field("path", &T::path, required),
        field("format", &T::format, required), field("width", &T::width, required),
        field("height", &T::height, required), field("createdMs", &T::created_ms, required),
    };
};
extern template struct Codec<media::RotateUndoRecord>;

}  // namespace tervane::core::json
