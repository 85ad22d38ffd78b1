#pragma once
// The one answer of a command call: a resolution or a rejection, each carrying a JSON value
// as compact text (so results keep the key order their writers give them).

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

struct Answer {
    enum class Kind { resolve, reject };
    Kind kind = Kind::resolve;
    std::string json;

    bool operator==(const Answer&) const = default;
};

Answer resolve_json(std::string compact_json);
// A handler that returns nothing resolves with null.
Answer resolve_null();
// A call that never reached its handler: the text as a JSON string.
Answer reject_with_text(std::string_view text);
// A handler's failure. The record passes through a document tree, so its members arrive in
// key order: code, detail, location, message, retryable.
Answer reject_with_error(const core::TervaneError& error);

template <class T>
struct is_result : std::false_type {};
template <class T>
struct is_result<core::Result<T>> : std::true_type {};

// The answer of what a handler returned: a value, or a Result of a value or of nothing.
template <class R>
Answer answer_of(const R& returned) {
    if constexpr (is_result<R>::value) {
        if (!returned) return reject_with_error(returned.error());
        if constexpr (std::is_void_v<typename R::value_type>)
            return resolve_null();
        else
            return resolve_json(core::json::to_compact(*returned));
    } else {
        return resolve_json(core::json::to_compact(returned));
    }
}

// Runs a handler's body and turns what it returns (a value, nothing, or a Result of either)
// into the answer.
template <class F>
Answer answer_from(F&& body) {
    using R = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<R>) {
        body();
        return resolve_null();
    } else {
        return answer_of(body());
    }
}

}  // namespace tervane::desktop
