#pragma once
// Tables indexed by an enum's values. Such an enum ends with `count`, each table is checked
// against it when compiled, and a lookup outside the table (a value cast from a stored number)
// answers no entry instead of reading past the end.

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace tervane::core {

template <class E>
    requires std::is_enum_v<E>
inline constexpr std::size_t enum_count = static_cast<std::size_t>(E::count);

// A table with one entry per value of E, in value order.
template <class E, class T, std::size_t N>
constexpr std::array<T, N> enum_table(const T (&entries)[N]) {
    static_assert(N == enum_count<E>, "the table needs one entry per value of the enum");
    return std::to_array(entries);
}

template <class E, std::size_t N>
constexpr std::string_view enum_entry(const std::array<std::string_view, N>& table, E value) {
    static_assert(N == enum_count<E>, "the table needs one entry per value of the enum");
    const auto index = static_cast<std::size_t>(value);
    return index < N ? table[index] : std::string_view{};
}

}  // namespace tervane::core
