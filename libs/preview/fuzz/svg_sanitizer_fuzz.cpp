// The SVG rebuilder on any text: one forward scan that never reads past the input, and whose
// output never holds a script element outside a copied CDATA section.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tervane/preview/svg_preview.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tervane::preview;
    const std::string rebuilt = sanitize_svg(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)svg_dimensions(rebuilt);
    if (rebuilt.find("<![CDATA[") == std::string::npos) {
        std::string lower = rebuilt;
        for (auto& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (lower.find("<script") != std::string::npos) std::abort();
    }
    return 0;
}
