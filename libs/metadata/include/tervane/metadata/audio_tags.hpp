#pragma once
// The audio readers: WAV chunks with LIST/INFO tags, FLAC STREAMINFO and Vorbis comments, and
// MP3 ID3v2 tags, the ID3v1 fallback and the first MPEG frame. Each parses untrusted bytes (a
// bounded head of the file) and never reads outside them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/metadata/extracted_metadata.hpp"

namespace tervane::metadata {

inline constexpr std::size_t kAudioReadBytes = 4194304;
inline constexpr std::size_t kVorbisMaxComments = 4096;

using TagMap = std::map<std::string, std::string>;

// The value of a name compared without regard to ASCII case.
std::optional<std::string> find_tag_value(const TagMap& tags, std::string_view name);

// The text split at U+0000: its first piece that is not blank, trimmed, unless `name` has a value.
void insert_id3_tag(TagMap& tags, const std::string& name, std::string_view text);

// Encoding 1: UTF-16 with a mark (little-endian without one); 2: UTF-16 big-endian; anything
// else UTF-8 with U+FFFD. NULs, then white space, trimmed at both ends.
std::string decode_id3_text(std::string_view bytes, std::uint8_t encoding);

// Bytes [start, end) of an ID3v1 block, NULs and spaces trimmed; none when empty.
std::optional<std::string> id3v1_field(std::string_view block, std::size_t start, std::size_t end);

ExtractedMetadata read_wav_metadata(std::string_view bytes);
// The caller adds the bit rate from the file size.
ExtractedMetadata read_flac_metadata(std::string_view bytes);
// `file_size` is the file's length (the buffer's when unknown): a constant bit rate's duration.
ExtractedMetadata read_mp3_metadata(std::string_view bytes, std::uint64_t file_size);
// Fills an empty title, artist and album from an ID3v1 block at the end of the bytes.
void apply_id3v1_tag(std::string_view bytes, ExtractedMetadata& result);

}  // namespace tervane::metadata
