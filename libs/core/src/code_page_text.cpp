/*
 * Converts Windows-1252 bytes to UTF-8, and leaves text alone that is already valid UTF-8.
 */
#include "tervane/core/code_page_text.hpp"

#include <array>

#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

// Bytes 80 to 9F; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

}  // namespace

std::string windows_1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Byte 0x80 takes entry 0, U+20AC; byte 0xE9 lies outside the table and is its own code
        // point.
        append_utf8(out, byte >= 0x80 && byte < 0xA0 ? char32_t{kHigh[byte - 0x80]} : char32_t{byte});
    }
    return out;
}

std::string ansi_text_to_utf8(std::string_view bytes) {
    // The choice covers the whole text: one invalid sequence makes every byte convert as
    // Windows-1252.
    return is_valid_utf8(bytes) ? std::string(bytes) : windows_1252_to_utf8(bytes);
}

}  // namespace tervane::core
