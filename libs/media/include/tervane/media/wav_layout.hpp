#pragma once
// The chunk layout of a PCM WAV file, read from its chunk headers alone, and the cut of a time
// range out of it: what a native trim needs to copy the kept audio without holding the file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "tervane/core/error.hpp"

namespace tervane::media {

// Up to `size` bytes at the offset; fewer only at the end of the file.
using WavByteReader = std::function<core::Result<std::string>(std::uint64_t offset, std::size_t size)>;

struct WavLayout {
    std::uint16_t format_tag = 0;
    std::uint32_t byte_rate = 0;
    std::uint16_t block_size = 0;
    // The last "fmt " body of at least 16 bytes and the first "data" body after it, each cut
    // short at the end of the file; the data is empty when the file has none.
    std::uint64_t fmt_offset = 0;
    std::uint64_t fmt_length = 0;
    std::uint64_t data_offset = 0;
    std::uint64_t data_length = 0;
};

// The byte range of the audio data kept by a trim.
struct WavCut {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// The layout of a file of `file_size` bytes; PROVIDER_UNSUPPORTED for anything but RIFF/WAVE
// with a "fmt " chunk before its "data" chunk. Reading errors pass unchanged.
core::Result<WavLayout> read_wav_layout(const WavByteReader& read, std::uint64_t file_size);

// The kept range of [start_ms, end_ms) on block boundaries: PROVIDER_UNSUPPORTED for anything
// but PCM, INVALID_INPUT when nothing is left to keep.
core::Result<WavCut> cut_wav(const WavLayout& layout, std::uint64_t start_ms, std::uint64_t end_ms);

// The bytes of the new file before the fmt body ("RIFF", size, "WAVE", "fmt ", its length), and
// those between the fmt body and the audio (a pad byte, "data", its length). A new file that
// would not fit the 32-bit RIFF size (a giant "fmt " body) is an unsupported layout.
struct WavFraming {
    std::string before_fmt;
    std::string before_data;
    bool pad_after_data = false;
};
core::Result<WavFraming> wav_framing(const WavLayout& layout, const WavCut& cut);

}  // namespace tervane::media
