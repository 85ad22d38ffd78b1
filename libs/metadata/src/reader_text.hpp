#pragma once
// Text decodings the format readers share.

#include <string>
#include <string_view>

namespace tervane::metadata {

// UTF-16 code units from byte pairs (an odd last byte dropped), lone surrogates as U+FFFD; with
// `stop_at_nul` the text ends at the first zero unit.
std::string utf16_text(std::string_view bytes, bool big_endian, bool stop_at_nul);

// The text without U+0000 at either end.
std::string_view trim_nuls(std::string_view text);

// Without NULs, then without White_Space, at both ends.
std::string trimmed_tag_text(std::string_view text);

}  // namespace tervane::metadata
