#pragma once
// A record's compact JSON object with one tag member put in front of its first key, as the
// messages ("type") and the nearby events ("kind") are written.

#include <string>
#include <string_view>

#include "tervane/core/json_writer.hpp"

namespace tervane::transfer {

inline std::string tagged_object(std::string_view tag_key, std::string_view tag, std::string_view compact_body) {
    std::string out = "{" + core::json::quote_json_string(tag_key) + ":" + core::json::quote_json_string(tag);
    if (compact_body.size() > 2) out += ',';
    out.append(compact_body.substr(1));
    return out;
}

}  // namespace tervane::transfer
