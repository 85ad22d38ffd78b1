#pragma once
// The character rules that settings checks share beyond the core's Unicode rules: lengths in
// Unicode scalar values, control characters and id characters.

#include <cstddef>
#include <string>
#include <string_view>

#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {

// Unicode scalar values; an ill-formed sequence counts as one.
std::size_t char_count(std::string_view text);
// U+0000 to U+001F and U+007F to U+009F.
bool is_control_char(char32_t c);
bool has_control_char(std::string_view text);
// Empty once White_Space is trimmed from both ends.
inline bool is_blank(std::string_view text) { return core::trim_blanks(text).empty(); }
// An ASCII letter or digit, '.', '_' or '-'.
bool is_id_char(char c);
bool all_id_chars(std::string_view text);

}  // namespace tervane::desktop
