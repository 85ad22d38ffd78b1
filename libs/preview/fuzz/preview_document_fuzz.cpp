// The preview document reader on cache files of any bytes; what it reads must write back and
// read again the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tervane/preview/preview_document.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto document = tervane::preview::parse_preview_document(bytes);
    if (document) {
        const auto again = tervane::preview::parse_preview_document(
            tervane::preview::serialize_preview_document(*document));
        if (!again || !(*again == *document)) std::abort();
    }
    (void)tervane::preview::parse_preview_content(bytes);
    return 0;
}
