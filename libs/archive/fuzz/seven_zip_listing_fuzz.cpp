// 7-Zip's technical listing as it comes from the program: records, then rows.
#include <cstdint>
#include <string_view>

#include "tervane/archive/seven_zip_program.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tervane::archive;
    IndexRows rows;
    for (const auto& record : parse_7zip_technical_listing(std::string_view(reinterpret_cast<const char*>(data), size)))
        if (auto raw = raw_entry_of_7zip_record(record)) push_index_entry(rows, std::move(*raw));
    return 0;
}
