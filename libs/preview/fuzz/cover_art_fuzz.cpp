// Cover art on any bytes: the ID3v2 and FLAC walks stay inside the data and answer a view into it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tervane/preview/cover_art.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto picture = tervane::preview::embedded_cover_art(bytes)) {
        if (picture->data() < bytes.data() || picture->data() + picture->size() > bytes.data() + bytes.size())
            std::abort();
    }
    return 0;
}
