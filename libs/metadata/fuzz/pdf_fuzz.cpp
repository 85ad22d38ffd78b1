// The PDF text scan: page objects, the count and the information strings.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/metadata/pdf_metadata.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)tervane::metadata::read_pdf_metadata(bytes);
    return 0;
}
