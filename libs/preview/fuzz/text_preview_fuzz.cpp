// The text decoders, the CSV grid, the JSON pretty printer and the XML re-indenter on any bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/preview/text_preview.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tervane::preview;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool flag = size > 0 && (data[0] & 1) != 0;
    const std::optional<std::string> hint = flag ? std::optional<std::string>("utf-16be") : std::nullopt;
    const std::string text = replace_control_chars(decode_text_bytes(bytes, hint, flag).text);
    (void)count_text_lines(text);
    (void)parse_csv_text(text);
    (void)pretty_json(text);
    (void)reindent_xml(text);
    return 0;
}
