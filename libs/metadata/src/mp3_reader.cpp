/*
 * Extracts tags, codec, bit rate, sample rate and length from MP3 data. It reads the ID3v2 tag at
 * the front, scans past it for the first valid Layer III frame header, and uses that header to
 * pick a table row. The length comes from a frame count in a Xing, Info or VBRI header when there
 * is one, and otherwise from the file size and the frame's bit rate. The ID3v1 block at the end is
 * a separate step that only fills fields still empty, so it belongs after the main read.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "tervane/core/byte_view.hpp"
#include "tervane/metadata/audio_tags.hpp"

namespace tervane::metadata {

namespace {

constexpr std::size_t kId3HeaderBytes = 10;
constexpr std::size_t kId3v1Bytes = 128;

// What one MPEG version implies for a Layer III frame. The bit-rate table starts at header index
// 1, because index 0 (free format) and 15 (invalid) have no entry; sample rates are indexed
// directly.
struct LayerThreeRow {
    std::array<std::uint32_t, 14> bitrates_kbps;
    std::array<std::uint32_t, 3> sample_rates_hz;
    std::string_view codec;
    std::uint32_t samples_per_frame;
    // Bytes of side information after the frame header, for stereo and for mono.
    std::uint32_t side_info_stereo;
    std::uint32_t side_info_mono;
};

constexpr LayerThreeRow kMpeg1{{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                               {44100, 48000, 32000},
                               "MP3 (MPEG-1 Layer III)",
                               1152,
                               32,
                               17};
constexpr std::array<std::uint32_t, 14> kMpeg2BitRates{8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr LayerThreeRow kMpeg2{kMpeg2BitRates, {22050, 24000, 16000}, "MP3 (MPEG-2 Layer III)", 576, 17, 9};
// MPEG-2.5 has MPEG-2's bit rates at half its sample rates.
constexpr LayerThreeRow kMpeg25{kMpeg2BitRates, {11025, 12000, 8000}, "MP3 (MPEG-2.5 Layer III)", 576, 17, 9};

constexpr std::uint32_t kXingFramesFlag = 1;
// A VBRI header stands at a fixed place after the frame header, whatever the channels.
constexpr std::uint64_t kVbriOffset = 4 + 32;
constexpr std::uint64_t kVbriFramesOffset = 14;

// Seven bits from each of four bytes, most significant first.
std::optional<std::uint64_t> syncsafe_at(const core::ByteView& bytes, std::uint64_t offset) {
    const auto raw = bytes.u32(offset, false);
    if (!raw) return std::nullopt;
    // The top bit of each byte is ignored, so the result has 28 bits at most. Bytes 00 00 02 01
    // give 2 * 128 + 1 = 257.
    return (*raw >> 24 & 0x7f) << 21 | (*raw >> 16 & 0x7f) << 14 | (*raw >> 8 & 0x7f) << 7 | (*raw & 0x7f);
}

bool has_id3v2(const core::ByteView& bytes) { return bytes.size() >= kId3HeaderBytes && bytes.has_text(0, "ID3"); }

// ID3v2.2 uses three-letter frame ids, later versions four-letter ones. An empty result means the
// frame is of no interest.
std::string_view role_of(std::string_view id) {
    if (id == "TIT2" || id == "TT2") return "title";
    if (id == "TPE1" || id == "TP1") return "artist";
    if (id == "TALB" || id == "TAL") return "album";
    return {};
}

void take_text_frame(std::string_view id, std::string_view data, TagMap& tags) {
    const auto role = role_of(id);
    if (role.empty() || data.empty()) return;
    // The first byte of a text frame names its encoding; the text follows it.
    const auto encoding = static_cast<std::uint8_t>(data.front());
    insert_id3_tag(tags, std::string(role), decode_id3_text(data.substr(1), encoding));
}

TagMap read_id3v2(const core::ByteView& bytes) {
    TagMap tags;
    if (bytes.size() <= 9 || !bytes.has_text(0, "ID3")) return tags;
    const auto version = bytes.u8(3).value_or(0);
    const auto flags = bytes.u8(5).value_or(0);
    // The stored size leaves out the 10-byte header, hence the addition. The minimum keeps the
    // walk inside the input when the tag is longer than the bytes at hand.
    const std::uint64_t tag_end = std::min(bytes.size(), kId3HeaderBytes + syncsafe_at(bytes, 6).value_or(0));
    std::uint64_t at = kId3HeaderBytes;
    if (version >= 4 && (flags & 0x40) != 0 && bytes.size() >= 14)
        at = kId3HeaderBytes + syncsafe_at(bytes, 10).value_or(0);
    // Version 2 frame headers are a 3-byte id and a 3-byte size; later ones are a 4-byte id, a
    // 4-byte size and 2 flag bytes.
    const std::uint64_t header = version == 2 ? 6 : 10;
    while (at + header <= tag_end) {
        // A zero where an id should begin is the padding after the last frame.
        if (bytes.u8(at).value_or(0) == 0) break;
        std::uint64_t size = 0;
        // The size encoding depends on the version: 24 bits in 2.2, plain 32 bits in 2.3 and
        // syncsafe from 2.4 on. Bytes 00 00 02 01 mean 513 in 2.3 but 257 in 2.4.
        if (version == 2)
            size = bytes.u24(at + 3, false).value_or(0);
        else if (version <= 3)
            size = bytes.u32(at + 4, false).value_or(0);
        else
            size = syncsafe_at(bytes, at + 4).value_or(0);
        const std::uint64_t data = at + header;
        const std::uint64_t end = std::min(tag_end, data + size);
        // Ends the walk on an empty frame or one with no data left. Past this point `end` is
        // greater than `at`, so each round moves forward.
        if (end <= data) break;
        take_text_frame(bytes.slice(at, version == 2 ? 3 : 4).value_or(std::string_view()),
                        bytes.slice(data, end - data).value_or(std::string_view()), tags);
        at = end;
    }
    return tags;
}

// The first MPEG Layer III frame header from `start`: where it is, its row, bit-rate and
// sample-rate indexes and whether it is mono.
struct FrameHeader {
    std::uint64_t offset;
    const LayerThreeRow* row;
    unsigned bitrate_index;
    unsigned sample_rate_index;
    bool mono;
};

// Takes the header's two version bits: 3 is MPEG-1, 2 is MPEG-2 and 0 is MPEG-2.5. The reserved
// value 1 would land on MPEG-2.5 here, so first_frame rejects it beforehand.
const LayerThreeRow& row_of_version(unsigned version) {
    if (version == 3) return kMpeg1;
    return version == 2 ? kMpeg2 : kMpeg25;
}

// The frame count a Xing (or Info) or VBRI header in the first frame gives. An "Info" header is
// the one a constant bit rate file carries: its frames all have the first frame's rate.
struct FrameCount {
    std::uint64_t frames;
    bool variable;
};

std::optional<FrameCount> vbr_frame_count(const core::ByteView& bytes, const FrameHeader& frame) {
    // The header sits right after the side information, whose size depends on version and
    // channels: 36 bytes into an MPEG-1 stereo frame, 21 into a mono one.
    const std::uint64_t xing = frame.offset + 4 +
                               (frame.mono ? frame.row->side_info_mono : frame.row->side_info_stereo);
    if (bytes.has_text(xing, "Xing") || bytes.has_text(xing, "Info")) {
        const auto flags = bytes.u32(xing + 4, false);
        // The frame count is an optional field, present only if this flag is set.
        if (!flags || (*flags & kXingFramesFlag) == 0) return std::nullopt;
        const auto frames = bytes.u32(xing + 8, false);
        if (!frames) return std::nullopt;
        return FrameCount{*frames, bytes.has_text(xing, "Xing")};
    }
    // Read ahead of the signature check; the value is used only if "VBRI" matches on the next
    // line.
    const auto frames = bytes.u32(frame.offset + kVbriOffset + kVbriFramesOffset, false);
    if (!bytes.has_text(frame.offset + kVbriOffset, "VBRI") || !frames) return std::nullopt;
    return FrameCount{*frames, true};
}

// Tries every byte offset, as junk or padding may stand before the first frame.
std::optional<FrameHeader> first_frame(const core::ByteView& bytes, std::uint64_t start) {
    for (std::uint64_t p = start; p + 5 <= bytes.size(); ++p) {
        const auto b0 = bytes.u8(p).value_or(0), b1 = bytes.u8(p + 1).value_or(0), b2 = bytes.u8(p + 2).value_or(0);
        const auto b3 = bytes.u8(p + 3).value_or(0);
        // Requires the eleven set sync bits and the layer bits 01, which mean Layer III.
        if (b0 != 0xff || b1 < 0xe0 || (b1 & 0x06) != 0x02) continue;
        const unsigned version = (b1 >> 3) & 3;
        const unsigned sample_rate_index = (b2 >> 2) & 3;
        // Rejects the reserved version, bit-rate indexes 0 and 15 and sample-rate index 3, so
        // later table lookups stay in range. Bytes FF FB 90 pass: version 3, bit-rate index 9 and
        // sample-rate index 0, which read as 128 kbps at 44100 Hz.
        if (version == 1 || b2 < 0x10 || b2 >= 0xf0 || sample_rate_index == 3) continue;
        return FrameHeader{p, &row_of_version(version), static_cast<unsigned>(b2 >> 4), sample_rate_index,
                           (b3 >> 6) == 3};
    }
    return std::nullopt;
}

}  // namespace

ExtractedMetadata read_mp3_metadata(std::string_view input, std::uint64_t file_size) {
    const core::ByteView bytes(input);
    ExtractedMetadata result;
    result.mime = "audio/mpeg";
    result.kind_label = "MP3 Audio";
    const auto tags = read_id3v2(bytes);
    // Not limited to the input: if the tag runs past the bytes given, no frame is found and only
    // the tags, MIME type and label are filled.
    const std::uint64_t audio_start = has_id3v2(bytes) ? kId3HeaderBytes + syncsafe_at(bytes, 6).value_or(0) : 0;
    if (const auto frame = first_frame(bytes, audio_start)) {
        const auto kbps = frame->row->bitrates_kbps.at(frame->bitrate_index - 1);
        result.codec = std::string(frame->row->codec);
        result.bitrate_kbps = kbps;
        const std::uint32_t rate = frame->row->sample_rates_hz.at(frame->sample_rate_index);
        result.sample_rate_hz = rate;
        // Uses the whole file's size rather than the input's, so `input` may be just the head of
        // the file. The comparison stops the unsigned subtraction from wrapping.
        const std::uint64_t audio_bytes = file_size > audio_start ? file_size - audio_start : 0;
        // A stored count of zero is treated as no count and falls to the estimate below.
        if (const auto count = vbr_frame_count(bytes, *frame); count && count->frames != 0) {
            // The count and the samples in each frame give the length; for frames of varying
            // size, the bytes over it give the mean bit rate.
            const auto duration = core::multiply_divide(count->frames,
                                                        std::uint64_t{frame->row->samples_per_frame} * 1000, rate);
            if (duration && *duration != 0) {
                result.duration_ms = duration;
                // Bits per millisecond equal kilobits per second: 500000 bytes over 26122 ms come
                // to about 153 kbps.
                const auto mean = core::multiply_divide(audio_bytes, 8, *duration);
                if (count->variable && mean && *mean != 0)
                    result.bitrate_kbps = static_cast<std::uint32_t>(std::min<std::uint64_t>(*mean, UINT32_MAX));
            }
        } else {
            // Assumes that every frame has the first one's rate: 1600000 bytes at 128 kbps last
            // 100000 ms.
            const auto duration = core::multiply_divide(audio_bytes, 8000, std::uint64_t{kbps} * 1000);
            if (duration && *duration != 0) result.duration_ms = duration;
        }
    }
    result.title = find_tag_value(tags, "title");
    result.artist = find_tag_value(tags, "artist");
    result.album = find_tag_value(tags, "album");
    return result;
}

// The tag is the last 128 bytes of the file, so `input` must reach the file's end. Values already
// set, as from ID3v2, win over these shorter fields of 30 bytes each.
void apply_id3v1_tag(std::string_view input, ExtractedMetadata& result) {
    if (input.size() < kId3v1Bytes) return;
    const auto block = input.substr(input.size() - kId3v1Bytes);
    if (!block.starts_with("TAG")) return;
    if (!result.title) result.title = id3v1_field(block, 3, 33);
    if (!result.artist) result.artist = id3v1_field(block, 33, 63);
    if (!result.album) result.album = id3v1_field(block, 63, 93);
}

}  // namespace tervane::metadata
