#pragma once
// The values of name:value filters: kinds, extensions, sizes, dates and booleans.

#include <string_view>

#include "tervane/search/query.hpp"

namespace tervane::search::detail {

// The filter node for a field, or the message of what is wrong with it (its position is the
// caller's: the field's word).
core::Expected<QueryNode, std::string> parse_filter(std::string_view name, std::string_view value, bool quoted);

}  // namespace tervane::search::detail
