// Office text on any bytes: read as a package by all six extractors, and as markup by the
// search helpers, which never read past the input and keep to their limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tervane/preview/office_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tervane::preview;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto package = tervane::metadata::ZipPackage::open_bytes(bytes))
        for (const char* extension : {"docx", "xlsx", "pptx", "odt", "ods", "odp"})
            (void)(*office_extractor(extension))(*package);
    if (extract_tagged_text(bytes, "w:t", "w:p", 64).text.size() > 64 + 4 * 64) std::abort();
    (void)extract_tagged_text(bytes, "text:p", "text:p", kOfficeSlideText);
    (void)markup_text_capped(bytes);
    (void)find_attribute_value(bytes, "name");
    return 0;
}
