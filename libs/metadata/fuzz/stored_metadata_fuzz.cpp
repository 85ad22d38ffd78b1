// The cache's quick record reader against the general strict reader: whatever the quick one
// accepts, the general one must read the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tervane/core/json_codec.hpp"
#include "tervane/metadata/extracted_metadata.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tervane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto quick = metadata::read_stored_metadata(text);
    if (!quick) return 0;
    core::json::ParseOptions options;
    options.refuse_duplicate_keys = true;
    const auto strict = core::json::read_text<metadata::ExtractedMetadata>(text, options);
    if (!strict || *strict != *quick) std::abort();
    return 0;
}
