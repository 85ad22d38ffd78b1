#pragma once
// The picture an MP3 (ID3v2 APIC or PIC frame) or FLAC file (PICTURE block) carries, read from
// the first bytes of the file only.

#include <cstddef>
#include <optional>
#include <string_view>

namespace tervane::preview {

// Tags, frames and pictures reaching past this many bytes of the file are cut there.
inline constexpr std::size_t kCoverArtReadLimit = 8 * 1024 * 1024;

// The first non-empty picture's bytes, a view into `head`; none when the bytes are neither an
// ID3v2 tag nor FLAC, or carry no picture.
std::optional<std::string_view> embedded_cover_art(std::string_view head);

}  // namespace tervane::preview
