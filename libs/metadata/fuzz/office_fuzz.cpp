// Office packages: any bytes as a ZIP archive through libzip, then the text searches over its
// entries.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/metadata/office_properties.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto package = tervane::metadata::ZipPackage::open_bytes(bytes))
        (void)tervane::metadata::read_office_properties(*package, "docx");
    (void)tervane::metadata::xml_element_text(bytes, "dc:title");
    return 0;
}
