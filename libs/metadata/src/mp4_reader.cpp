/*
 * Reads duration, codec and picture size from MP4 and QuickTime data. A file type box must be
 * found among the top-level boxes first; its brand picks the MIME type and label. A recursive walk
 * then descends through the container boxes, and the leaf readers put what they find into one
 * shared state, which is copied to the result at the end. Each box is checked against its parent's
 * end before it is read.
 */
#include <array>
#include <utility>

#include "tervane/core/byte_view.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/mp4_metadata.hpp"
#include "tervane/metadata/reader_helpers.hpp"

namespace tervane::metadata {

namespace {

// Passed as the byte-order argument of the integer reads; MP4 fields are big-endian.
constexpr bool kBig = false;

// Both offsets count from the start of the whole input, not from the parent box; `end` is
// exclusive.
struct Box {
    std::string_view type;
    std::uint64_t payload;  // offset of the payload
    std::uint64_t end;
};

// The box at `at` inside [at, end), or none when its size is below its header or past the end.
std::optional<Box> box_at(const core::ByteView& bytes, std::uint64_t at, std::uint64_t end) {
    if (at + 8 > end) return std::nullopt;
    const std::uint64_t size32 = bytes.u32(at, kBig).value_or(0);
    const auto type = bytes.slice(at + 4, 4).value_or(std::string_view());
    std::uint64_t header = 8;
    std::uint64_t size = size32;
    // Size 1 means that a 64-bit size follows the type, making the header 16 bytes; size 0 means
    // that the box runs to the end of its parent.
    if (size32 == 1) {
        if (at + 16 > end) return std::nullopt;
        header = 16;
        size = bytes.u64(at + 8, kBig).value_or(0);
    } else if (size32 == 0) {
        size = end - at;
    }
    // A size no smaller than its header puts the box's end past `at`, so the walk always advances.
    // Comparing with `end - at` avoids an overflow that `at + size` could have.
    if (size < header || size > end - at) return std::nullopt;
    return Box{type, at + header, at + size};
}

std::string codec_of(std::string_view entry) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kCodecs{{
        {"avc1", "H.264 (avc1)"},
        {"avc3", "H.264 (avc1)"},
        {"hvc1", "HEVC"},
        {"hev1", "HEVC"},
        {"av01", "AV1"},
        {"vp09", "VP9"},
        {"mp4v", "MPEG-4 Visual"},
        {"mp4a", "AAC"},
    }};
    for (const auto& [name, codec] : kCodecs)
        if (name == entry) return std::string(codec);
    // An unlisted type is reported by its own four characters.
    return core::utf8_lossy(entry);
}

void read_tkhd(const core::ByteView& bytes, const Box& box, Mp4WalkState& state) {
    const std::uint64_t payload = box.end - box.payload;
    if (payload < 8) return;
    // Version 1 stores two times and the duration in 8 bytes instead of 4, which moves the width
    // 12 bytes on, from 76 to 88.
    const std::uint64_t width_at = bytes.u8(box.payload).value_or(0) == 1 ? 88 : 76;
    if (payload < width_at + 8) return;
    // Width and height are 16.16 fixed point, and the shift keeps the whole part: 0x07800000 gives
    // 1920.
    const auto width = bytes.u32(box.payload + width_at, kBig).value_or(0) >> 16;
    const auto height = bytes.u32(box.payload + width_at + 4, kBig).value_or(0) >> 16;
    // Tracks without a picture, such as sound, have zero here and must not erase a size already
    // found. Among tracks with a size, the last one wins.
    if (width == 0 || height == 0) return;
    state.width = width;
    state.height = height;
}

void read_stsd(const core::ByteView& bytes, const Box& box, Mp4WalkState& state) {
    // The first sample description in the file wins, whatever its track. Version and flags, entry
    // count and entry size take 12 bytes, so the first entry's type ends at byte 16.
    if (state.codec || box.end - box.payload <= 15) return;
    state.codec = codec_of(bytes.slice(box.payload + 12, 4).value_or(std::string_view()));
}

// A forged duration times 1000 can pass 64 bits: computed in 128, left out when it does not fit.
void read_mvhd(const core::ByteView& bytes, const Box& box, Mp4WalkState& state) {
    const std::uint64_t payload = box.end - box.payload;
    std::uint64_t scale = 0;
    std::uint64_t duration = 0;
    // Version 1 has 64-bit times and duration, so the time scale sits at 20 and the duration at
    // 24, against 12 and 16 in version 0.
    if (payload >= 1 && bytes.u8(box.payload).value_or(0) == 1) {
        if (payload < 32) return;
        scale = bytes.u32(box.payload + 20, kBig).value_or(0);
        duration = bytes.u64(box.payload + 24, kBig).value_or(0);
    } else {
        if (payload <= 19) return;
        scale = bytes.u32(box.payload + 12, kBig).value_or(0);
        duration = bytes.u32(box.payload + 16, kBig).value_or(0);
    }
    if (scale == 0) return;
    // The scale is in units per second: a duration of 90000 at scale 600 is 150000 ms.
    state.duration_ms = core::multiply_divide(duration, 1000, scale);
}

bool is_container(std::string_view type) {
    static constexpr std::array<std::string_view, 8> kContainers{"moov", "trak", "mdia", "minf",
                                                                 "stbl", "udta", "meta", "mvex"};
    for (const auto container : kContainers)
        if (container == type) return true;
    return false;
}

// QuickTime's meta has no version and flags (its "hdlr" comes first); ISO's does.
std::uint64_t children_start(const core::ByteView& bytes, const Box& box) {
    if (box.type != "meta") return box.payload;
    if (box.end - box.payload >= 8 && bytes.has_text(box.payload + 4, "hdlr")) return box.payload;
    // Skips the 4 bytes of version and flags. In a `meta` box shorter than that the result lies
    // past the box's end, which walk_mp4_boxes checks before it descends.
    return box.payload + 4;
}

bool has_file_type(const core::ByteView& bytes, std::optional<std::string_view>& major_brand) {
    for (std::uint64_t at = 0; bytes.holds(at, 8);) {
        const std::uint64_t size = bytes.u32(at, kBig).value_or(0);
        // Stricter than box_at: the special sizes 0 and 1 end the search here, so a file type box
        // behind such a box is not found.
        if (size < 8 || size > bytes.size() - at) return false;
        if (bytes.has_text(at + 4, "ftyp")) {
            major_brand = size >= 12 ? bytes.slice(at + 8, 4) : std::nullopt;
            return true;
        }
        at += size;
    }
    return false;
}

}  // namespace

void walk_mp4_boxes(std::string_view input, std::uint64_t start, std::uint64_t end, unsigned depth,
                    Mp4WalkState& state) {
    // Bounds the recursion, since nested containers in the input decide how deep it goes.
    if (depth > kMp4MaxDepth) return;
    const core::ByteView bytes(input);
    end = std::min(end, bytes.size());
    for (std::uint64_t at = start; at < end;) {
        const auto box = box_at(bytes, at, end);
        // A malformed box ends only its own level. The caller goes on after the enclosing
        // container, and values already in `state` stay.
        if (!box) return;
        if (box->type == "tkhd")
            read_tkhd(bytes, *box, state);
        else if (box->type == "stsd")
            read_stsd(bytes, *box, state);
        else if (box->type == "mvhd")
            read_mvhd(bytes, *box, state);
        else if (is_container(box->type)) {
            const auto children = children_start(bytes, *box);
            if (children <= box->end) walk_mp4_boxes(input, children, box->end, depth + 1, state);
        }
        at = box->end;
    }
}

ExtractedMetadata read_mp4_metadata(std::string_view input) {
    const core::ByteView bytes(input);
    ExtractedMetadata result;
    std::optional<std::string_view> brand;
    // Without a file type box the result stays empty, with no MIME type set.
    if (!has_file_type(bytes, brand)) return result;
    // The brand is padded to four characters with two spaces. A missing brand compares unequal and
    // is labelled as MP4.
    const bool quicktime = brand == "qt  ";
    result.mime = quicktime ? "video/quicktime" : "video/mp4";
    result.kind_label = quicktime ? "QuickTime Video" : "MP4 Video";
    Mp4WalkState state;
    walk_mp4_boxes(input, 0, bytes.size(), 0, state);
    result.duration_ms = state.duration_ms;
    result.codec = std::move(state.codec);
    if (state.width && state.height) set_pixel_size(result, *state.width, *state.height);
    return result;
}

}  // namespace tervane::metadata
