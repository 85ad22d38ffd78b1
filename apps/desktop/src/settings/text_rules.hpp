#pragma once
// The character rules that settings checks share: lengths in Unicode scalar values, control
// characters, Unicode white space and the quoted form of a value inside a message.

#include <cstddef>
#include <string>
#include <string_view>

namespace tervane::desktop {

bool is_valid_utf8(std::string_view text);
// Unicode scalar values; an invalid byte counts as one.
std::size_t char_count(std::string_view text);
// U+0000 to U+001F and U+007F to U+009F.
bool is_control_char(char32_t c);
bool has_control_char(std::string_view text);
// The Unicode White_Space property.
bool is_white_space(char32_t c);
bool has_white_space(std::string_view text);
// The text without white space at either end.
std::string_view trim_white_space(std::string_view text);
inline bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }
// An ASCII letter or digit, '.', '_' or '-'.
bool is_id_char(char c);
bool all_id_chars(std::string_view text);
// The value in double quotes, with quotes, backslashes and control characters escaped.
std::string quoted_value(std::string_view text);

}  // namespace tervane::desktop
