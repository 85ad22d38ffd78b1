// ID3v2 frames, the ID3v1 block and the MPEG frame search.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/metadata/audio_tags.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto m = tervane::metadata::read_mp3_metadata(bytes, size);
    tervane::metadata::apply_id3v1_tag(bytes, m);
    return 0;
}
