#pragma once
// Reading back the PNG data URLs the icon and thumbnail commands answer.

#include <string>
#include <string_view>

namespace tervane::test_support {

inline constexpr std::string_view kPngDataUrlPrefix = "data:image/png;base64,";

// The bytes of standard base64 text; decoding stops at the padding or any other character.
inline std::string base64_decode(std::string_view text) {
    std::string out;
    int value = 0;
    int bits = -8;
    for (const char c : text) {
        const auto at = std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").find(c);
        if (at == std::string_view::npos) break;
        value = ((value << 6) + static_cast<int>(at)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 0) {
            out += static_cast<char>((value >> bits) & 0xFF);
            bits -= 8;
        }
    }
    return out;
}

// The PNG bytes of a PNG data URL; empty for any other text.
inline std::string png_of_data_url(std::string_view url) {
    if (!url.starts_with(kPngDataUrlPrefix)) return {};
    return base64_decode(url.substr(kPngDataUrlPrefix.size()));
}

}  // namespace tervane::test_support
