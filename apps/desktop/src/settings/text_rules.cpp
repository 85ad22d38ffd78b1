#include "settings/text_rules.hpp"

#include <algorithm>

#include "tervane/core/json.hpp"

namespace tervane::desktop {

std::size_t char_count(std::string_view text) { return core::code_points(text).size(); }

bool is_control_char(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool has_control_char(std::string_view text) {
    const std::u32string points = core::code_points(text);
    return std::any_of(points.begin(), points.end(), is_control_char);
}

bool is_id_char(char c) {
    return core::is_ascii_letter(c) || core::is_ascii_digit(c) || c == '.' || c == '_' || c == '-';
}

bool all_id_chars(std::string_view text) { return std::all_of(text.begin(), text.end(), is_id_char); }

std::string quoted_value(std::string_view text) {
    // The reader's description of a string value is `string "<quoted>"`; reuse its quoting, which
    // escapes the ASCII controls only.
    constexpr std::string_view kPrefix = "string ";
    const std::string ascii_quoted =
        core::json::describe_value(core::json::Value(std::string(text))).substr(kPrefix.size());
    // U+0080 to U+009F are control characters too: in UTF-8 they are the byte 0xC2 followed by 0x80
    // to 0x9F, and 0xC2 never continues another sequence, so the pair is always that character.
    constexpr unsigned char kC1Lead = 0xC2, kC1First = 0x80, kC1Last = 0x9F;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(ascii_quoted.size());
    for (std::size_t i = 0; i < ascii_quoted.size(); ++i) {
        const auto lead = static_cast<unsigned char>(ascii_quoted[i]);
        const auto next = i + 1 < ascii_quoted.size() ? static_cast<unsigned char>(ascii_quoted[i + 1]) : 0;
        if (lead == kC1Lead && next >= kC1First && next <= kC1Last) {
            out += "\\u{";
            out += kHex[next >> 4];
            out += kHex[next & 0xF];
            out += '}';
            ++i;
        } else {
            out += ascii_quoted[i];
        }
    }
    return out;
}

}  // namespace tervane::desktop
