/*
 * Classifies control characters and the characters allowed in ids.
 */
#include "tervane/core/text_rules.hpp"

#include <algorithm>

namespace tervane::core {

bool is_control_char(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool has_control_char(std::string_view text) {
    // Decoding first matters: the byte 0x85 inside a longer character is no control character,
    // while U+0085 itself is.
    const std::u32string points = code_points(text);
    return std::any_of(points.begin(), points.end(), is_control_char);
}

bool is_id_char(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '.' || c == '_' || c == '-'; }

// An empty text passes.
bool all_id_chars(std::string_view text) { return std::all_of(text.begin(), text.end(), is_id_char); }

}  // namespace tervane::core
