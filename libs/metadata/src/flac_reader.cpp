/*
 * Reads the metadata blocks at the start of a FLAC file. Stream info gives the audio format and
 * duration; comments are gathered in one TagMap across blocks, and title, artist and album are
 * looked up once the loop ends. Truncated input keeps what was read before the cut.
 */
#include <string>

#include "tervane/core/byte_view.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/audio_tags.hpp"
#include "tervane/metadata/reader_helpers.hpp"

namespace tervane::metadata {

namespace {

constexpr std::uint8_t kStreamInfo = 0;
constexpr std::uint8_t kVorbisComment = 4;
constexpr std::uint64_t kStreamInfoBytes = 34;

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Needs the full stream info block; the caller checks its 34 bytes. The fields are packed across
// bytes: 0A C4 42 F0 at offset 10 gives rate 0xAC44 = 44100, channels 1 + 1 = 2 and depth 15 + 1 =
// 16.
void read_stream_info(std::string_view d, ExtractedMetadata& result) {
    const auto at = [&](std::size_t i) { return std::uint64_t{static_cast<std::uint8_t>(d[i])}; };
    const auto sample_rate = static_cast<std::uint32_t>(at(10) << 12 | at(11) << 4 | at(12) >> 4);
    const auto channels = ((at(12) >> 1) & 7) + 1;
    const auto bits = (((at(12) & 1) << 4) | (at(13) >> 4)) + 1;
    const std::uint64_t samples = (at(13) & 0x0f) << 32 | at(14) << 24 | at(15) << 16 | at(16) << 8 | at(17);
    result.sample_rate_hz = sample_rate;
    // The 36-bit sample count times 1000 fits easily in 64 bits; zero means unknown and gives no
    // duration.
    if (sample_rate != 0 && samples != 0) result.duration_ms = samples * 1000 / sample_rate;
    push_metadata_detail(result.details, "Channels", std::to_string(channels));
    push_metadata_detail(result.details, "Bit depth", std::to_string(bits) + "-bit");
}

// Each count and length is checked against the bytes left before it is used.
void read_vorbis_comments(const core::ByteView& block, TagMap& tags) {
    const auto vendor = block.u32(0, true);
    if (!vendor) return;
    const std::uint64_t count_at = 4 + std::uint64_t{*vendor};
    const auto count = block.u32(count_at, true);
    if (!count) return;
    std::uint64_t at = count_at + 4;
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(*count, kVorbisMaxComments); ++i) {
        const auto length = block.u32(at, true);
        if (!length) return;
        at += 4;
        // The length read just before proves that at is within the block, so the subtraction
        // cannot wrap. An overlong comment is cut at the block's end.
        const std::uint64_t taken = std::min<std::uint64_t>(*length, block.size() - at);
        const auto comment = block.slice(at, taken).value_or(std::string_view());
        at += taken;
        const auto equals = comment.find('=');
        if (equals == std::string_view::npos || !core::is_valid_utf8(comment)) continue;
        // Upper-casing makes "Title" and "TITLE" one key, and the last value wins.
        tags[ascii_upper(comment.substr(0, equals))] = std::string(comment.substr(equals + 1));
    }
}

}  // namespace

ExtractedMetadata read_flac_metadata(std::string_view input) {
    const core::ByteView bytes(input);
    ExtractedMetadata result;
    if (!bytes.has_text(0, "fLaC")) return result;
    result.mime = "audio/flac";
    result.kind_label = "FLAC Audio";
    result.codec = "FLAC";
    TagMap tags;
    // Each header is one byte of last-block flag and type, then a 24-bit length. The position
    // grows by at least four bytes a round, so empty blocks cannot stall the loop.
    for (std::uint64_t at = 4; bytes.holds(at, 4);) {
        const auto header = bytes.u8(at).value_or(0);
        const std::uint64_t length = bytes.u24(at + 1, false).value_or(0);
        const std::uint64_t data = at + 4;
        const std::uint64_t taken = std::min(length, bytes.size() - data);
        const auto block = bytes.slice(data, taken).value_or(std::string_view());
        const auto type = static_cast<std::uint8_t>(header & 0x7f);
        if (type == kStreamInfo && taken >= kStreamInfoBytes) read_stream_info(block, result);
        if (type == kVorbisComment && taken > 0) read_vorbis_comments(core::ByteView(block), tags);
        if (header & 0x80) break;
        at = data + taken;
    }
    result.title = find_tag_value(tags, "TITLE");
    result.artist = find_tag_value(tags, "ARTIST");
    result.album = find_tag_value(tags, "ALBUM");
    return result;
}

}  // namespace tervane::metadata
