/*
 * Holds either a result or an error and carries failures up the call chain as return values. A
 * function returns a plain value for success or wraps its error in Unexpected; TRY and TRY_VOID
 * test the result, rewrap an error for the enclosing function and otherwise let it continue.
 * Callers test has_value before they reach for value or error, since each accessor asserts its own
 * state.
 */
#pragma once
// A value or an error, for every boundary that can fail (errors are values, never exceptions).

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace tervane::core {

// The wrapper marks a returned object as the error, so the choice of state stays clear even when T
// and E are the same type.
template <class E>
struct Unexpected {
    E error;
};

template <class E>
Unexpected<std::decay_t<E>> unexpected(E&& error) {
    return {std::forward<E>(error)};
}

template <class T, class E>
class [[nodiscard]] Expected {
public:
    using value_type = T;
    using error_type = E;

    // A default-constructed Expected is a success holding a default T, not an error.
    Expected()
        requires std::is_default_constructible_v<T>
        : state_(std::in_place_index<0>) {}
    Expected(const T& value) : state_(std::in_place_index<0>, value) {}
    Expected(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
    // Lets a function returning Expected<std::string, E> write return "abc", which would otherwise
    // need two user-defined conversions. It steps aside when E could be built from the same
    // argument, so an error is not silently taken for a value.
    template <class U>
        requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::decay_t<U>, T> &&
                 !std::is_same_v<std::decay_t<U>, Expected> && !std::is_constructible_v<E, U &&>)
    Expected(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    template <class G>
    Expected(Unexpected<G> error) : state_(std::in_place_index<1>, std::move(error.error)) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // The check runs before the comma. With NDEBUG defined the assert vanishes, and std::get
    // throws std::bad_variant_access on the wrong state.
    T& value() & { return check_value(), std::get<0>(state_); }
    const T& value() const& { return check_value(), std::get<0>(state_); }
    // Refers into the expiring object, so the result must be moved into a new object within the
    // same expression.
    T&& value() && { return check_value(), std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    E& error() & { return check_error(), std::get<1>(state_); }
    const E& error() const& { return check_error(), std::get<1>(state_); }
    E&& error() && { return check_error(), std::get<1>(std::move(state_)); }

    // Copies the held value, even from a temporary; the fallback argument is evaluated in either
    // case.
    template <class U>
    T value_or(U&& fallback) const& {
        return has_value() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(fallback));
    }

    bool operator==(const Expected&) const = default;

private:
    void check_value() const { assert(has_value() && "Expected holds an error"); }
    void check_error() const { assert(!has_value() && "Expected holds a value"); }

    // Index 0 is the value and 1 the error. Access goes by index because T and E may be the same
    // type. Moving the content out leaves the index as it was.
    std::variant<T, E> state_;
};

// A variant cannot hold void, so success here is the absence of an error, and return {} reports
// it.
template <class E>
class [[nodiscard]] Expected<void, E> {
public:
    using value_type = void;
    using error_type = E;

    Expected() = default;
    template <class G>
    Expected(Unexpected<G> error) : error_(std::move(error.error)) {}

    bool has_value() const { return !error_.has_value(); }
    explicit operator bool() const { return has_value(); }
    void value() const { assert(has_value() && "Expected holds an error"); }

    // Holding an error is the caller's precondition, asserted by check_error(), as for std::optional's *.
    // NOLINTBEGIN(bugprone-unchecked-optional-access)
    E& error() & { return check_error(), *error_; }
    const E& error() const& { return check_error(), *error_; }
    E&& error() && { return check_error(), std::move(*error_); }
    // NOLINTEND(bugprone-unchecked-optional-access)

    bool operator==(const Expected&) const = default;

private:
    void check_error() const { assert(!has_value() && "Expected holds a value"); }

    std::optional<E> error_;
};

}  // namespace tervane::core

#define TERVANE_CONCAT_INNER(a, b) a##b
#define TERVANE_CONCAT(a, b) TERVANE_CONCAT_INNER(a, b)

// TRY(auto x, expr): binds the value of expr or returns its error from the enclosing function.
// Its first argument is a declaration, which parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TRY(declaration, expression)                                                                   \
    auto TERVANE_CONCAT(tervane_try_, __LINE__) = (expression);                                        \
    if (!TERVANE_CONCAT(tervane_try_, __LINE__))                                                       \
        return ::tervane::core::unexpected(std::move(TERVANE_CONCAT(tervane_try_, __LINE__)).error()); \
    declaration = std::move(TERVANE_CONCAT(tervane_try_, __LINE__)).value()
// NOLINTEND(bugprone-macro-parentheses)

// TRY_VOID(expr): returns the error of expr from the enclosing function, if it has one.
#define TRY_VOID(expression)                                                                            \
    do {                                                                                                \
        auto tervane_try_void = (expression);                                                           \
        if (!tervane_try_void) return ::tervane::core::unexpected(std::move(tervane_try_void).error()); \
    } while (false)
