#pragma once
// The JSON value type without its definition, and the reader's options: enough for headers that
// only pass values along. Code that looks inside a value includes json.hpp.

#include <cstddef>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace tervane::core::json {

using Value = nlohmann::json;

inline constexpr std::size_t kDefaultMaxDepth = 128;

struct ParseOptions {
    // A leading UTF-8 byte-order mark is refused unless allowed; when allowed it is skipped.
    bool allow_byte_order_mark = false;
    // By default a repeated key keeps its last value; refusing makes it an error.
    bool refuse_duplicate_keys = false;
    // Nesting deeper than this many arrays and objects is refused; nullopt for no limit.
    std::optional<std::size_t> max_depth = kDefaultMaxDepth;
    // By default only white space may follow the value.
    bool allow_trailing_data = false;
};

}  // namespace tervane::core::json
