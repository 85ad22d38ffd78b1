#pragma once
// UTF-16 text as the Windows formats and records store it (little-endian), to and from UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace tervane::core {

// The code units of a UTF-8 text; characters above U+FFFF become surrogate pairs and
// ill-formed bytes U+FFFD.
std::u16string utf16_from_utf8(std::string_view text);

// A lone surrogate reads as U+FFFD.
std::string utf8_from_utf16(std::u16string_view units);

// Appends the units as little-endian byte pairs.
void append_utf16le(std::string& bytes, std::u16string_view units);

// The little-endian unit at `offset` (two bytes must be there).
char16_t utf16le_unit_at(std::string_view bytes, std::size_t offset);

}  // namespace tervane::core
