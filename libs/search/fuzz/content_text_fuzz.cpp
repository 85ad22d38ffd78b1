// Content extraction over any bytes: as a text file, as a web page, as a PDF, and as each kind of
// Office package.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/search/content_extraction.hpp"

using namespace tervane::search;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const tervane::core::SystemClock clock;
    const ExtractionBudget budget(clock);
    (void)looks_binary(bytes.substr(0, kBinaryTestBytes));
    (void)html_to_text(decode_text_bytes(bytes, false));
    (void)pdf_bytes_to_text(bytes, budget);
    if (const auto package = tervane::metadata::ZipPackage::open_bytes(bytes))
        for (const auto kind :
             {ContentExtractor::docx, ContentExtractor::xlsx, ContentExtractor::pptx, ContentExtractor::odf})
            (void)office_package_text(*package, kind, budget);
    return 0;
}
