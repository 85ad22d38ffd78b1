#pragma once
// Reading a record from text with every fault placed in the text. The parser places its own
// faults; a typed read works on the finished tree and knows no positions, so on a failed read the
// failing value is found again by walking the tree as the codecs read it, and its place is taken
// from a second pass over the text.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::core::json {

// The byte offset at which the value reached by `path` (member names, and array indexes in
// decimal, from the root down) ends in `text` (for an array or object: its opening bracket), a text that parses; the
// deepest value on the path that exists when the path leads nowhere.
std::size_t value_offset(std::string_view text, std::span<const std::string> path);

namespace located_detail {

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};

// Follows the first value whose read fails, appending its name or index to `path`; stops at the
// value whose own read fails without any part of it failing (a wrong type, a missing field).
template <class T>
void descend_to_fault(const Value& value, std::vector<std::string>& path) {
    if constexpr (is_optional<T>::value) {
        if (!value.is_null()) descend_to_fault<typename T::value_type>(value, path);
    } else if constexpr (is_vector<T>::value) {
        using E = typename T::value_type;
        if (!value.is_array()) return;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (Codec<E>::read(value[i])) continue;
            path.push_back(std::to_string(i));
            descend_to_fault<E>(value[i], path);
            return;
        }
    } else if constexpr (Record<T>) {
        if (!value.is_object()) return;
        for (auto it = value.begin(); it != value.end(); ++it) {
            bool failed = false;
            std::apply(
                [&](const auto&... fields) {
                    const auto visit = [&](const auto& f) {
                        using M = typename std::decay_t<decltype(f)>::member_type;
                        if (failed || f.name != it.key() || Codec<M>::read(it.value())) return;
                        failed = true;
                        path.push_back(it.key());
                        descend_to_fault<M>(it.value(), path);
                    };
                    (visit(fields), ...);
                },
                Fields<T>::list);
            if (failed) return;
        }
    }
}

}  // namespace located_detail

// read_text whose read faults also end in " at line L column C", the place where the failing
// value ends (an array's or object's opening bracket).
template <class T>
ReadResult<T> read_text_located(std::string_view text, const ParseOptions& options = {}) {
    auto tree = parse(text, options);
    if (!tree) return unexpected(tree.error().text());
    auto read = Codec<T>::read(*tree);
    if (read) return read;
    std::vector<std::string> path;
    located_detail::descend_to_fault<T>(*tree, path);
    return unexpected(parse_error_at(text, value_offset(text, path), std::move(read).error()).text());
}

}  // namespace tervane::core::json
