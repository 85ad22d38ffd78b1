/*
 * Reads codec, sample rate, channels, duration and tags from a RIFF/WAVE file. read_wav_metadata
 * walks the chunks once, passing "fmt " to read_format and LIST/INFO to read_info_list, and
 * gathers what they find in one WavFacts. Duration and tags are worked out after the walk, so the
 * order of the chunks does not matter.
 */
#include <string>

#include "reader_text.hpp"
#include "tervane/core/byte_view.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/audio_tags.hpp"
#include "tervane/metadata/reader_helpers.hpp"

namespace tervane::metadata {

namespace {

constexpr bool kLittle = true;

struct WavFacts {
    std::uint32_t byte_rate = 0;
    std::uint64_t data_size = 0;
    TagMap tags;
};

std::string wav_codec(std::uint16_t tag) {
    if (tag == 1) return "PCM";
    if (tag == 3) return "IEEE Float";
    return "WAV format " + std::to_string(tag);
}

void read_format(const core::ByteView& bytes, std::uint64_t data, ExtractedMetadata& result, WavFacts& facts) {
    const auto tag = bytes.u16(data, kLittle);
    const auto channels = bytes.u16(data + 2, kLittle);
    const auto sample_rate = bytes.u32(data + 4, kLittle);
    const auto byte_rate = bytes.u32(data + 8, kLittle);
    // All four fields are needed before the first one is stored, so a short chunk leaves the
    // result untouched.
    if (!tag || !channels || !sample_rate || !byte_rate) return;
    result.codec = wav_codec(*tag);
    result.sample_rate_hz = sample_rate;
    facts.byte_rate = *byte_rate;
    if (*channels > 0) push_metadata_detail(result.details, "Channels", std::to_string(*channels));
}

// The sub-chunks of a LIST/INFO chunk, each value cut to the list's end.
void read_info_list(const core::ByteView& bytes, std::uint64_t start, std::uint64_t end, TagMap& tags) {
    std::uint64_t at = start;
    while (at + 8 <= end) {
        const auto id = bytes.slice(at, 4);
        const auto size = bytes.u32(at + 4, kLittle);
        if (!id || !size) return;
        const std::uint64_t value_start = at + 8;
        const std::uint64_t value_end = std::min<std::uint64_t>(value_start + *size, end);
        const auto value = trimmed_tag_text(
            core::utf8_lossy(bytes.slice(value_start, value_end - value_start).value_or(std::string_view())));
        // An empty value does not replace an earlier one, while a later non-empty value with the
        // same id does.
        if (!value.empty()) tags[core::utf8_lossy(*id)] = value;
        at = value_end + (*size % 2);
    }
}

}  // namespace

ExtractedMetadata read_wav_metadata(std::string_view input) {
    const core::ByteView bytes(input);
    ExtractedMetadata result;
    if (!bytes.has_text(0, "RIFF") || !bytes.has_text(8, "WAVE")) return result;
    result.mime = "audio/wav";
    result.kind_label = "WAV Audio";
    WavFacts facts;
    for (std::uint64_t at = 12; bytes.size() >= 20 && bytes.holds(at, 8);) {
        const auto id = bytes.slice(at, 4).value_or(std::string_view());
        const std::uint64_t size = bytes.u32(at + 4, kLittle).value_or(0);
        const std::uint64_t data = at + 8;
        const std::uint64_t end = std::min(data + size, bytes.size());
        if (id == "fmt " && size >= 16 && bytes.holds(data, 16)) read_format(bytes, data, result, facts);
        // This is the size the header claims, not the bytes present, so an input cut inside the
        // audio still gives the full duration.
        if (id == "data") facts.data_size = size;
        if (id == "LIST" && bytes.has_text(data, "INFO") && data + 4 <= end)
            read_info_list(bytes, data + 4, end, facts.tags);
        // Chunks are padded to an even length and the size leaves the pad byte out: a chunk at 12
        // with size 5 is followed by one at 12 + 8 + 5 + 1 = 26.
        at = data + size + size % 2;
    }
    // With a byte rate of 176400 and 352800 data bytes this gives 2000 ms. The 64-bit data_size
    // keeps the multiplication from overflowing.
    if (facts.byte_rate != 0 && facts.data_size != 0) result.duration_ms = facts.data_size * 1000 / facts.byte_rate;
    result.title = find_tag_value(facts.tags, "INAM");
    result.artist = find_tag_value(facts.tags, "IART");
    result.album = find_tag_value(facts.tags, "IPRD");
    return result;
}

}  // namespace tervane::metadata
