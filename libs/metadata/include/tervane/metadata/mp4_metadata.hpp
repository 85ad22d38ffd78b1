#pragma once
// ISO base media files (MP4, M4V, M4A, MOV, 3GP): duration, picture size and the first track's
// codec from the box tree, walked over untrusted bytes with a depth limit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/metadata/extracted_metadata.hpp"

namespace tervane::metadata {

inline constexpr std::size_t kVideoReadBytes = 8388608;
inline constexpr unsigned kMp4MaxDepth = 12;

struct Mp4WalkState {
    std::optional<std::uint64_t> duration_ms;
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    std::optional<std::string> codec;
};

// The boxes of [start, end) and their containers' children; every step moves forward.
void walk_mp4_boxes(std::string_view bytes, std::uint64_t start, std::uint64_t end, unsigned depth,
                    Mp4WalkState& state);

ExtractedMetadata read_mp4_metadata(std::string_view bytes);

}  // namespace tervane::metadata
