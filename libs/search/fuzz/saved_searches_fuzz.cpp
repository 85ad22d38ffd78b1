// Feeds arbitrary bytes to the saved-searches reader; a document it accepts must come back the
// same after being written out and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tervane/search/saved_searches_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = tervane::search::read_saved_searches(text);
    if (!read) return 0;
    auto again = tervane::search::read_saved_searches(tervane::search::saved_searches_text(*read));
    if (!again || *again != *read) std::abort();
    return 0;
}
