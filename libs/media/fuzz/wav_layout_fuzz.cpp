// The WAV chunk walk and the trim's cut over any bytes: the layout found lies inside the file,
// and the cut inside its audio.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tervane/media/wav_layout.hpp"
#include "tervane/testing/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tervane;
    const std::string_view bytes = testing::fuzz_text(data, size);
    const media::WavByteReader read = [bytes](std::uint64_t offset, std::size_t length) -> core::Result<std::string> {
        if (offset >= bytes.size()) return std::string();
        return std::string(bytes.substr(static_cast<std::size_t>(offset), length));
    };
    const auto layout = media::read_wav_layout(read, bytes.size());
    if (!layout) return 0;
    testing::fuzz_require(layout->fmt_offset + layout->fmt_length <= bytes.size(), "fmt body inside the file");
    testing::fuzz_require(layout->data_offset + layout->data_length <= bytes.size(), "audio inside the file");
    // The times come from the file's own first bytes, so the fuzzer steers them too.
    const std::uint64_t start = size > 0 ? data[0] * 37u : 0;
    const std::uint64_t end = start + (size > 1 ? data[1] * 1009u : 1);
    const auto cut = media::cut_wav(*layout, start, end);
    if (!cut) return 0;
    testing::fuzz_require(cut->start < cut->end && cut->end <= layout->data_length, "cut inside the audio");
    if (const auto framing = media::wav_framing(*layout, *cut))
        testing::fuzz_require(framing->before_fmt.size() == 20 && framing->before_data.size() >= 8, "framing sizes");
    return 0;
}
