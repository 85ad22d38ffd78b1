#pragma once
// Typed reading and writing of JSON. Each record declares one field table (Fields<T>) that
// drives its reader, its compact writer, its pretty writer and its document-tree form, so a
// record's key names, order, defaults and omissions are written once.
//
// Reading follows one convention everywhere: keys match exactly and unknown keys are skipped;
// an array is read by position in key order; the first failure ends the read with one text
// that names no key ("invalid type: …, expected …", "missing field `x`", …).
//
// A record's codec is declared here and compiled once: its header names it
// `extern template struct Codec<R>;` and its own source file, which includes json_record_codec.hpp,
// instantiates it. Code that only passes JSON values along needs only json_fwd.hpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "tervane/core/enum_table.hpp"
#include "tervane/core/expected.hpp"
#include "tervane/core/json_fwd.hpp"
#include "tervane/core/json_writer.hpp"

namespace tervane::core::json {

using ReadError = std::string;
template <class T>
using ReadResult = Expected<T, ReadError>;

// The texts of a failed read.
std::string invalid_type(const Value& found, std::string_view expected);
std::string invalid_value(const Value& found, std::string_view expected);
std::string invalid_value_text(std::string_view found, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string missing_field(std::string_view name);
// "unknown variant `x`, expected one of `a`, `b`" (one name: "expected `a`"; two: "`a` or `b`").
std::string unknown_variant(std::string_view name, std::span<const std::string_view> names);

inline constexpr std::string_view kFewerElements = "fewer elements in array";

template <class T, class Enable = void>
struct Codec;

// ---- enums of plain names -------------------------------------------------------------
// Specialise with `static constexpr auto names = enum_table<E, std::string_view>({...})` in value
// order; E ends with `count`.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

template <NamedEnum E>
constexpr std::string_view enum_name(E value) {
    return enum_entry(EnumNames<E>::names, value);
}

template <NamedEnum E>
constexpr std::optional<E> parse_enum(std::string_view name) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

// Reads an enum from a string or from an object with one member whose value is null.
ReadResult<std::size_t> read_variant_index(const Value& value, std::span<const std::string_view> names);

// Written with enable_if: two constrained partial specialisations make g++ 12 lose the record
// codec's out-of-line members ("used but never defined").
template <class E>
struct Codec<E, std::enable_if_t<NamedEnum<E>>> {
    static ReadResult<E> read(const Value& value) {
        TRY(auto index, read_variant_index(value, EnumNames<E>::names));
        return static_cast<E>(index);
    }
    static void write(Writer& writer, E value) { writer.string(enum_name(value)); }
};

// What the inline readers ask of a value, so that they need not see its definition.
bool is_null(const Value& value);
// An array's length, or the "expected a sequence" text.
ReadResult<std::size_t> sequence_length(const Value& value);
const Value& element_at(const Value& array, std::size_t index);
// Parses the text and hands the tree to `read`; the parse failure's text when it does not parse.
std::optional<ReadError> parse_then(std::string_view text, const ParseOptions& options,
                                    const std::function<void(const Value&)>& read);

// ---- records -----------------------------------------------------------------------------
enum FieldFlag : unsigned {
    optional_field = 0,
    // Missing from an object (or beyond the end of an array) fails the read.
    required = 1u << 0,
    // Left out by the writers when the value is empty (an absent optional, "", []).
    omit_empty = 1u << 1,
};

template <class T, class M>
struct FieldDesc {
    using record_type = T;
    using member_type = M;
    std::string_view name;
    M T::* member;
    unsigned flags;
};

template <class T, class M>
constexpr FieldDesc<T, M> field(std::string_view name, M T::* member, unsigned flags = optional_field) {
    return {name, member, flags};
}

// Specialise with `static constexpr std::string_view name` (the record name of the
// "struct <name>" texts) and `static constexpr auto list = std::tuple{field(...), ...}`.
// Missing members take their value from `static T defaults()` when given, else from T{}.
template <class T>
struct Fields;

template <class T>
concept Record = requires {
    Fields<T>::name;
    Fields<T>::list;
};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
bool is_empty_value(const T& value) {
    if constexpr (is_optional<T>::value)
        return !value.has_value();
    else if constexpr (requires { value.empty(); })
        return value.empty();
    else
        return false;
}

template <Record T>
T record_defaults() {
    if constexpr (requires { Fields<T>::defaults(); })
        return Fields<T>::defaults();
    else
        return T{};
}

template <Record T>
struct Codec<T> {
    static constexpr auto& fields = Fields<T>::list;
    static constexpr std::size_t count = std::tuple_size_v<std::decay_t<decltype(Fields<T>::list)>>;

    static std::string expecting();
    static ReadResult<T> read(const Value& value);
    static void write(Writer& writer, const T& value);

private:
    template <class F>
    static void for_each_field(F&& visit) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (visit(I, std::get<I>(fields)), ...);
        }(std::make_index_sequence<count>{});
    }

    template <class Desc>
    static std::optional<std::string> read_member(T& out, const Desc& f, const Value& v);
};

// ---- scalars -------------------------------------------------------------------------------
template <>
struct Codec<bool> {
    static ReadResult<bool> read(const Value& value);
    static void write(Writer& writer, bool value) { writer.boolean(value); }
};

template <class T>
constexpr std::string_view integer_expecting() {
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return "u8";
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return "u16";
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return "u32";
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return "usize";
    else if constexpr (std::is_same_v<T, std::int8_t>)
        return "i8";
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return "i16";
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return "i32";
    else if constexpr (std::is_unsigned_v<T>)
        return "u64";
    else
        return "i64";
}

// Reads an integer in [min, max]; numbers written with a fraction or exponent are not integers.
ReadResult<std::int64_t> read_signed(const Value& value, std::int64_t min, std::int64_t max,
                                     std::string_view expecting);
ReadResult<std::uint64_t> read_unsigned(const Value& value, std::uint64_t max, std::string_view expecting);

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static ReadResult<T> read(const Value& value) {
        if constexpr (std::is_unsigned_v<T>) {
            TRY(auto v, read_unsigned(value, std::numeric_limits<T>::max(), integer_expecting<T>()));
            return static_cast<T>(v);
        } else {
            TRY(auto v, read_signed(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                    integer_expecting<T>()));
            return static_cast<T>(v);
        }
    }
    static void write(Writer& writer, T value) {
        if constexpr (std::is_unsigned_v<T>)
            writer.unsigned_integer(value);
        else
            writer.integer(value);
    }
};

template <>
struct Codec<float> {
    static ReadResult<float> read(const Value& value);
    static void write(Writer& writer, float value) { writer.number_f32(value); }
};

template <>
struct Codec<double> {
    static ReadResult<double> read(const Value& value);
    static void write(Writer& writer, double value) { writer.number_f64(value); }
};

template <>
struct Codec<std::string> {
    static ReadResult<std::string> read(const Value& value);
    static void write(Writer& writer, const std::string& value) { writer.string(value); }
};

template <>
struct Codec<Value> {
    static ReadResult<Value> read(const Value& value);
    static void write(Writer& writer, const Value& value) { write_value(writer, value); }
};

template <class T>
struct Codec<std::optional<T>> {
    static ReadResult<std::optional<T>> read(const Value& value) {
        if (is_null(value)) return std::optional<T>{};
        TRY(auto inner, Codec<T>::read(value));
        return std::optional<T>{std::move(inner)};
    }
    static void write(Writer& writer, const std::optional<T>& value) {
        if (value)
            Codec<T>::write(writer, *value);
        else
            writer.null();
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static ReadResult<std::vector<T>> read(const Value& value) {
        TRY(const std::size_t length, sequence_length(value));
        std::vector<T> out;
        out.reserve(length);
        for (std::size_t i = 0; i < length; ++i) {
            TRY(auto item, Codec<T>::read(element_at(value, i)));
            out.push_back(std::move(item));
        }
        return out;
    }
    static void write(Writer& writer, const std::vector<T>& value) {
        writer.begin_array();
        for (const auto& item : value) Codec<T>::write(writer, item);
        writer.end_array();
    }
};

// An object with one member per key, in the map's order (byte order for std::less), each value
// written by its own codec so that records inside keep their field order. Written only: a
// reader would have to choose what a repeated key means.
template <class T, class Compare>
struct Codec<std::map<std::string, T, Compare>> {
    static void write(Writer& writer, const std::map<std::string, T, Compare>& value) {
        writer.begin_object();
        for (const auto& [key, item] : value) {
            writer.key(key);
            Codec<T>::write(writer, item);
        }
        writer.end_object();
    }
};

// ---- entry points --------------------------------------------------------------------------
template <class T>
ReadResult<T> read(const Value& value) {
    return Codec<T>::read(value);
}

template <class T>
void write(Writer& writer, const T& value) {
    Codec<T>::write(writer, value);
}

template <class T>
std::string to_compact(const T& value) {
    TextWriter writer(TextStyle::compact);
    Codec<T>::write(writer, value);
    return writer.take();
}

// Two-space pretty text without a final line feed (files add their own).
template <class T>
std::string to_pretty(const T& value) {
    TextWriter writer(TextStyle::pretty);
    Codec<T>::write(writer, value);
    return writer.take();
}

// Parses a text and reads a T from it; a parse failure reads as its "… at line L column C" text.
template <class T>
ReadResult<T> read_text(std::string_view text, const ParseOptions& options = {}) {
    std::optional<ReadResult<T>> read;
    if (auto failed = parse_then(text, options, [&](const Value& tree) { read.emplace(Codec<T>::read(tree)); }))
        return unexpected(std::move(*failed));
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): parse_then ran the body when it did not fail
    return std::move(*read);
}

}  // namespace tervane::core::json
