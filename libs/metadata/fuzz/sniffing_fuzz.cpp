// Type sniffing and text-encoding detection over arbitrary heads, with and without extensions.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/metadata/sniffing.hpp"

// Runs the sniffer on one input under several extensions and then without one, then the encoding
// detector on the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // substr limits its count, so an input shorter than kSniffHeadBytes is passed whole.
    for (std::string_view extension : {"bmp", "mp4", "m4a", "docx", "bin"})
        (void)tervane::metadata::sniff_content_type(bytes.substr(0, tervane::metadata::kSniffHeadBytes), extension);
    (void)tervane::metadata::sniff_content_type(bytes, std::nullopt);
    (void)tervane::metadata::detect_text_encoding(bytes);
    return 0;
}
