#pragma once
// The one folding of texts for search: case and the common Latin diacritics never matter.

#include <string>
#include <string_view>

namespace tervane::search {

// Each character becomes the first character of its full lower-case mapping, then the Latin
// letters with diacritics become their base letters (æ gives ae); ß and other scripts stay.
std::string fold_text(std::string_view text);

// The same folding appended to `out`, for a caller that folds many texts into one buffer.
void append_folded_text(std::string& out, std::string_view text);

}  // namespace tervane::search
