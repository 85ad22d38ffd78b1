/*
 * Converts between UTF-8 and UTF-16 and stores UTF-16 units as little-endian bytes. Ill-formed
 * input does not fail in either direction but turns into U+FFFD.
 */
#include "tervane/core/utf16_text.hpp"

#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::u16string utf16_from_utf8(std::string_view text) {
    std::u16string units;
    for (const char32_t c : core::code_points(text)) {
        if (c < 0x10000) {
            units += static_cast<char16_t>(c);
        } else {
            // The 20 bits left are split in two halves: U+1F600 leaves 0xF600, whose upper ten
            // bits give D83D and lower ten DE00.
            const char32_t v = c - 0x10000;
            units += static_cast<char16_t>(0xD800 + (v >> 10));
            units += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
    }
    return units;
}

std::string utf8_from_utf16(std::u16string_view units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A high surrogate counts only with a low one right behind it; a lone half, also at the
        // end, is replaced below.
        if (is_high_surrogate(u) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            append_utf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            // The low half is already used up.
            ++i;
        } else if (is_high_surrogate(u) || is_low_surrogate(u)) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

void append_utf16le(std::string& bytes, std::u16string_view units) {
    for (const char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
}

// The offset counts bytes, not units, and offset + 1 must lie inside the text. The bytes 3D D8
// give D83D.
char16_t utf16le_unit_at(std::string_view bytes, std::size_t offset) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[offset]) |
                                 (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

}  // namespace tervane::core
