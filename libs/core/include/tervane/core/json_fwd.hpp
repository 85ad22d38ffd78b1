#pragma once
// The JSON value type without its definition, and the reader's options: enough for headers that
// only pass values along. Code that looks inside a value includes json.hpp.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tervane::core::json {

using Value = nlohmann::json;

inline constexpr std::size_t kDefaultMaxDepth = 128;

// A key met twice in one object: the member names (and, in arrays, element indexes in decimal)
// from the root down to that object, and the key.
struct RepeatedKey {
    std::vector<std::string> path;
    std::string key;
    bool operator==(const RepeatedKey&) const = default;
};

struct ParseOptions {
    // A leading UTF-8 byte-order mark is refused unless allowed; when allowed it is skipped.
    bool allow_byte_order_mark = false;
    // By default a repeated key keeps its last value; refusing makes it an error.
    bool refuse_duplicate_keys = false;
    // Where a repeated key that is not refused is noted (it still keeps its last value), so a
    // reader that refuses repeats later, under one member, can tell; null: not noted.
    std::vector<RepeatedKey>* repeated_keys = nullptr;
    // Nesting deeper than this many arrays and objects is refused; nullopt for no limit.
    std::optional<std::size_t> max_depth = kDefaultMaxDepth;
    // By default only white space may follow the value.
    bool allow_trailing_data = false;
};

}  // namespace tervane::core::json
