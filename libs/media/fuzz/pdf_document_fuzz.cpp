// The PDF engine's reader: libqpdf's parse, the page tree and the refusals over any bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/media/pdf_document.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto document = tervane::media::parse_pdf_bytes(bytes)) (void)document->page_count();
    return 0;
}
