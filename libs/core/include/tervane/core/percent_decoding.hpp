#pragma once
// Percent-decoding of URI text, shared by the typed-path parser and the file-URI decoders.

#include <optional>
#include <string>
#include <string_view>

namespace tervane::core {

// Every "%" followed by two hexadecimal digits becomes the byte they give; any other "%"
// stays as it is. The result may not be valid UTF-8.
std::string percent_decode_lenient(std::string_view text);

// As above, but a "%" without two hexadecimal digits after it makes the answer none.
std::optional<std::string> percent_decode_strict(std::string_view text);

}  // namespace tervane::core
