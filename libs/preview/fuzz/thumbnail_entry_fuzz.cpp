// A thumbnail another program left in the shared cache, on any bytes: its text chunks read and
// matched against a file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/preview/thumbnail_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tervane::preview;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ThumbnailSubject subject{"file:///a.png", 1700000000, 42, {}};
    (void)thumbnail_entry_matches(png_text_chunks(bytes), subject);
    return 0;
}
