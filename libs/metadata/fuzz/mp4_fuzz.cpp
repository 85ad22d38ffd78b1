// The ISO media box tree.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/metadata/mp4_metadata.hpp"

// Passes the raw input to read_mp4_metadata and drops the record; only a crash, hang or sanitizer
// report counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)tervane::metadata::read_mp4_metadata(bytes);
    return 0;
}
