#pragma once
// The Unicode rules that typed input, names and path keys share: White_Space blanks, UTF-8
// validity and full lower-casing. Texts are UTF-8; bytes that are not valid UTF-8 are never blanks.

#include <string>
#include <string_view>

namespace tervane::core {

// The Unicode White_Space property (ASCII blanks, NEL, no-break space, U+2000..U+200A, …).
bool is_unicode_white_space(char32_t code_point);

// The text without White_Space characters at either end.
std::string_view trim_blanks(std::string_view text);

bool contains_unicode_white_space(std::string_view text);

bool is_valid_utf8(std::string_view bytes);

// The bytes as text, each ill-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The code points of a text, each ill-formed sequence read as U+FFFD.
std::u32string code_points(std::string_view text);

// Full Unicode lower-casing without locale rules (İ gives i and a combining dot, a final Σ
// gives ς); bytes that are not valid UTF-8 are kept as they are.
std::string to_lower_full(std::string_view text);

// The first code point of the full lower-case mapping of one code point (İ gives i).
char32_t lower_full_first(char32_t code_point);

// One code point read at `index`: its value (U+FFFD for an ill-formed sequence) and the number
// of bytes it takes (at least 1 while index is inside the text).
struct DecodedCodePoint {
    char32_t value = 0;
    std::size_t length = 0;
    bool valid = false;
};
DecodedCodePoint decode_code_point(std::string_view text, std::size_t index);

// The number of code points in a text, each ill-formed sequence counting as one.
std::size_t code_point_count(std::string_view text);

// One code point as UTF-8 (a lone surrogate is encoded as its three bytes).
void append_utf8(std::string& out, char32_t code_point);

// ASCII letters lower-cased; every other byte kept.
std::string ascii_lower(std::string_view text);

bool is_ascii_letter(char c);
bool is_ascii_digit(char c);

// ASCII letters compared without regard to case; every other byte compared exactly.
bool equals_ascii_ignore_case(std::string_view a, std::string_view b);
bool starts_with_ascii_ignore_case(std::string_view text, std::string_view prefix);

}  // namespace tervane::core
