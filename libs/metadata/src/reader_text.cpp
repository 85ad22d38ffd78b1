/*
 * Turns raw tag bytes into UTF-8 text: byte pairs are joined into UTF-16 units and converted, and
 * NUL padding is cut from the ends.
 */
#include "reader_text.hpp"

#include "tervane/core/unicode_text.hpp"
#include "tervane/core/utf16_text.hpp"

namespace tervane::metadata {

std::string utf16_text(std::string_view bytes, bool big_endian, bool stop_at_nul) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Unsigned first, as a signed char holding 0xE9 would spread its sign over the other half
        // of the unit.
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const auto unit = static_cast<char16_t>(big_endian ? (first << 8 | second) : (second << 8 | first));
        if (unit == 0 && stop_at_nul) break;
        units.push_back(unit);
    }
    return core::utf8_from_utf16(units);
}

std::string_view trim_nuls(std::string_view text) {
    const auto first = text.find_first_not_of('\0');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of('\0') - first + 1);
}

// NULs go first because they can hide blanks: "ab \0\0" becomes "ab " and then "ab".
std::string trimmed_tag_text(std::string_view text) { return std::string(core::trim_blanks(trim_nuls(text))); }

}  // namespace tervane::metadata
