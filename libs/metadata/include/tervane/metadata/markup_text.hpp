#pragma once
// XML or HTML as plain searchable text: tags, comments, declarations and processing instructions
// go, CDATA passes through verbatim, the common entities are decoded, control characters are
// dropped and white space is collapsed. Pure; never fails.

#include <string>
#include <string_view>

namespace tervane::metadata {

std::string markup_to_text(std::string_view markup);

// Every run of Unicode White_Space as one blank, none at either end.
std::string collapse_white_space(std::string_view text);

}  // namespace tervane::metadata
