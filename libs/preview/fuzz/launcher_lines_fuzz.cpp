// The launcher key-line reader on any text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/preview/shortcut_preview.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tervane::preview::read_launcher_lines(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
