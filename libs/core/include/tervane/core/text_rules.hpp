#pragma once
// The character rules that checked texts share beyond the Unicode rules: control characters,
// blank texts and id characters.

#include <string_view>

#include "tervane/core/unicode_text.hpp"

namespace tervane::core {

// U+0000 to U+001F and U+007F to U+009F.
bool is_control_char(char32_t c);
bool has_control_char(std::string_view text);
// Empty once White_Space is trimmed from both ends.
inline bool is_blank(std::string_view text) { return trim_blanks(text).empty(); }
// An ASCII letter or digit, '.', '_' or '-'.
bool is_id_char(char c);
bool all_id_chars(std::string_view text);

}  // namespace tervane::core
