/*
 * Finds the format and sample data of a WAV file, turns a time range into a byte range of that
 * data, and builds the header bytes for a new file with only that range. read_wav_layout walks the
 * chunks through the reader it is given and asks for headers and fmt fields, not for samples.
 * cut_wav and wav_framing then work on its numbers alone. The new file is, in order, before_fmt,
 * the old fmt body, before_data, the kept samples and a pad byte if pad_after_data is set.
 */
#include "tervane/media/wav_layout.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

namespace tervane::media {
namespace {

using core::ErrorCode;

constexpr std::uint64_t kRiffHeaderSize = 12;
constexpr std::uint64_t kChunkHeaderSize = 8;
constexpr std::uint64_t kMinimumFileSize = 20;
constexpr std::uint64_t kMinimumFmtBody = 16;
constexpr std::uint16_t kPcmFormatTag = 1;

core::Unexpected<core::TervaneError> unsupported_layout() {
    return core::fail(ErrorCode::ProviderUnsupported, "The WAV file uses an unsupported chunk layout.");
}

std::uint32_t u32_at(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

std::uint16_t u16_at(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

void put_u32(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Exactly `size` bytes at the offset, or none when the file ends sooner.
core::Result<std::optional<std::string>> read_exactly(const WavByteReader& read, std::uint64_t offset,
                                                      std::size_t size) {
    TRY(auto bytes, read(offset, size));
    if (bytes.size() < size) return std::optional<std::string>();
    return std::optional<std::string>(std::move(bytes));
}

// floor(byte_rate × ms ÷ 1000) without overflow (past the 64-bit range is past any file's end),
// then down to a whole block.
std::uint64_t offset_at(std::uint32_t byte_rate, std::uint64_t ms, std::uint16_t block_size) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // At 176400 bytes a second and blocks of 4, 7 ms gives 1234 bytes, which the last step lowers
    // to 1232, so the cut falls between blocks.
    const std::uint64_t part = static_cast<std::uint64_t>(byte_rate) * (ms % 1000) / 1000;
    std::uint64_t whole = 0;
    std::uint64_t offset = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(byte_rate), ms / 1000, &whole) ||
        __builtin_add_overflow(whole, part, &offset))
        offset = kMax;
    return block_size == 0 ? offset : offset - offset % block_size;
}

}  // namespace

core::Result<WavLayout> read_wav_layout(const WavByteReader& read, std::uint64_t file_size) {
    if (file_size < kMinimumFileSize) return unsupported_layout();
    TRY(const auto riff, read_exactly(read, 0, kRiffHeaderSize));
    if (!riff || riff->substr(0, 4) != "RIFF" || riff->substr(8, 4) != "WAVE") return unsupported_layout();

    std::optional<WavLayout> layout;
    // Testing at against file_size first keeps the subtraction from wrapping, because a declared
    // length can carry at past the end.
    for (std::uint64_t at = kRiffHeaderSize; at <= file_size && file_size - at >= kChunkHeaderSize;) {
        TRY(const auto header, read_exactly(read, at, kChunkHeaderSize));
        if (!header) break;
        const std::string_view id = std::string_view(*header).substr(0, 4);
        const std::uint64_t declared = u32_at(*header, 4);
        const std::uint64_t body = at + kChunkHeaderSize;
        // A chunk may claim more than the file holds; its length is then cut to the bytes that are
        // there.
        const std::uint64_t usable = std::min(declared, file_size - body);
        if (id == "fmt " && usable >= kMinimumFmtBody) {
            TRY(const auto fields, read_exactly(read, body, kMinimumFmtBody));
            if (!fields) break;
            layout = WavLayout{.format_tag = u16_at(*fields, 0),
                               .byte_rate = u32_at(*fields, 8),
                               .block_size = u16_at(*fields, 12),
                               .fmt_offset = body,
                               .fmt_length = usable};
        } else if (id == "data") {
            // The byte rate and block size come from fmt, so a data chunk ahead of it is refused.
            if (!layout) return unsupported_layout();
            layout->data_offset = body;
            layout->data_length = usable;
            return *layout;
        }
        // Chunks start at even offsets: a body of 5 bytes is followed by one pad byte that its
        // length does not count.
        at = body + declared + (declared % 2);
    }
    // Reached when no data chunk turned up: a fmt chunk alone still gives a layout, its data
    // fields at their initial values.
    if (!layout) return unsupported_layout();
    return *layout;
}

core::Result<WavCut> cut_wav(const WavLayout& layout, std::uint64_t start_ms, std::uint64_t end_ms) {
    if (layout.format_tag != kPcmFormatTag || layout.byte_rate == 0)
        return core::fail(ErrorCode::ProviderUnsupported,
                          "Native WAV trimming supports uncompressed PCM WAV files only.");
    const std::uint64_t start = offset_at(layout.byte_rate, start_ms, layout.block_size);
    // Both offsets count from the first sample byte, not from the start of the file. An end past
    // the data is lowered to its length, so a start past it fails the next test.
    const std::uint64_t end = std::min(offset_at(layout.byte_rate, end_ms, layout.block_size), layout.data_length);
    if (start >= end) return core::fail(ErrorCode::InvalidInput, "The trim end must be after the trim start.");
    return WavCut{.start = start, .end = end};
}

core::Result<WavFraming> wav_framing(const WavLayout& layout, const WavCut& cut) {
    const std::uint64_t kept = cut.end - cut.start;
    const std::uint64_t fmt_pad = layout.fmt_length % 2;
    const std::uint64_t data_pad = kept % 2;
    // The leading 4 is the word WAVE. With a fmt of 16 and 1000 kept bytes the sum is 4 + 8 + 16 +
    // 8 + 1000 = 1036.
    const std::uint64_t riff_size = 4 + kChunkHeaderSize + layout.fmt_length + fmt_pad + kChunkHeaderSize + kept +
                                    data_pad;
    // put_u32 keeps just the low 32 bits, so a larger size must be refused here; the two chunk
    // lengths are smaller than this sum and then fit as well.
    if (riff_size > std::numeric_limits<std::uint32_t>::max()) return unsupported_layout();
    WavFraming framing;
    framing.before_fmt = "RIFF";
    put_u32(framing.before_fmt, riff_size);
    framing.before_fmt += "WAVEfmt ";
    put_u32(framing.before_fmt, layout.fmt_length);
    if (fmt_pad != 0) framing.before_data.push_back('\0');
    framing.before_data += "data";
    put_u32(framing.before_data, kept);
    framing.pad_after_data = data_pad != 0;
    return framing;
}

}  // namespace tervane::media
