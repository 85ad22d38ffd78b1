// Feeds arbitrary bytes to the query parser in both join modes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/search/query.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)tervane::search::parse_search_query(text, false);
    (void)tervane::search::parse_search_query(text, true);
    return 0;
}
