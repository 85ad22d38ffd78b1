/*
 * Both directions choose a branch from the C++ type at compile time and call themselves again for
 * members, elements and optional values, so a record with a field table needs no code of its own
 * here. A failed read returns false straight up through the callers, with the cause left in the
 * cursor. Content is the exception to the table scheme: its alternative is known only once the
 * `type` word has been seen.
 */
#pragma once
// The preview records' JSON, driven by their field tables: a writer that appends to one buffer
// and a reader that pulls from a JsonCursor. Optional members are written as null unless their
// field says omit_empty; on read, null is taken only by an optional member.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "json_cursor.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/json_writer.hpp"
#include "tervane/preview/preview_document.hpp"

namespace tervane::preview::record_json {

namespace json = core::json;

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};

// Declared ahead because write_members and write call each other.
template <class T>
void write(std::string& out, const T& value);

// `first` is shared with the caller. A record passes true; content passes false because `type` is
// already written, so its first member gets a comma in front.
template <class T>
void write_members(std::string& out, const T& value, bool& first) {
    std::apply(
        [&](const auto&... f) {
            auto one = [&](const auto& desc) {
                const auto& member = value.*(desc.member);
                // Leaves before the comma and before `first` changes, so an omitted member leaves
                // no stray comma behind.
                if ((desc.flags & json::omit_empty) && json::is_empty_value(member)) return;
                if (!first) out += ',';
                first = false;
                json::append_json_string(out, desc.name);
                out += ':';
                write(out, member);
            };
            (one(f), ...);
        },
        json::Fields<T>::list);
}

// The order of the branches matters: bool is also an integral type and would come out as 1 or 0 if
// the integer branch stood first.
template <class T>
void write(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        out += std::to_string(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        json::append_json_string(out, value);
    } else if constexpr (json::NamedEnum<T>) {
        json::append_json_string(out, json::enum_name(value));
    } else if constexpr (json::is_optional<T>::value) {
        if (value)
            write(out, *value);
        else
            out += "null";
    } else if constexpr (is_vector<T>::value) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            write(out, value[i]);
        }
        out += ']';
    } else if constexpr (std::is_same_v<T, PreviewContent>) {
        // Gives one flat object with the type word beside the members; an alternative that writes
        // no members becomes just the `type` pair.
        std::visit(
            [&](const auto& variant) {
                out += "{\"type\":";
                json::append_json_string(out, std::decay_t<decltype(variant)>::kType);
                bool first = false;
                write_members(out, variant, first);
                out += '}';
            },
            value);
    } else {
        // A type that fits no branch and has no field table stops the build here.
        static_assert(json::Record<T>);
        out += '{';
        bool first = true;
        write_members(out, value, first);
        out += '}';
    }
}

template <class T>
bool read(JsonCursor& in, T& out);

// Reads an object's members into `out`; `skip_key` (the content's `type`, read beforehand) is
// taken once and skipped.
template <class T>
bool read_members(JsonCursor& in, T& out, std::string_view skip_key = {}) {
    constexpr std::size_t count = std::tuple_size_v<std::decay_t<decltype(json::Fields<T>::list)>>;
    // One flag per field in table order, used to refuse duplicates while reading and to find
    // missing fields afterwards.
    std::array<bool, count> seen{};
    bool skip_seen = false;
    std::string key;
    while (in.next_key(key)) {
        bool known = false;
        bool ok = true;
        std::size_t index = 0;
        std::apply(
            [&](const auto&... f) {
                // `index` moves on for every field, matched or not, so it always equals the
                // position of the field being compared. `known` stops further comparison after a
                // match.
                auto one = [&](const auto& desc) {
                    if (!known && desc.name == key) {
                        known = true;
                        if (seen[index]) {
                            ok = in.fail("duplicate key `" + key + "`");
                        } else {
                            seen[index] = true;
                            ok = read(in, out.*(desc.member));
                        }
                    }
                    ++index;
                };
                (one(f), ...);
            },
            json::Fields<T>::list);
        // Unknown members are skipped, so text with extra keys still loads. Repeats of an unknown
        // key are accepted, but a second `type` is refused, as in {"type":"a","type":"b"}.
        if (!known) {
            if (!skip_key.empty() && key == skip_key) {
                if (skip_seen) return in.fail("duplicate key `" + key + "`");
                skip_seen = true;
            }
            ok = in.skip_value();
        }
        if (!ok) return false;
    }
    // next_key returns false both at the closing brace and on bad input; this tells the two apart
    // before missing fields are looked for.
    if (in.failed()) return false;
    bool complete = true;
    std::size_t index = 0;
    std::apply(
        [&](const auto&... f) {
            auto one = [&](const auto& desc) {
                // `complete` turns false at the first missing field, so that one is the one
                // reported.
                if (complete && (desc.flags & json::required) && !seen[index])
                    complete = in.fail("missing field `" + std::string(desc.name) + "`");
                ++index;
            };
            (one(f), ...);
        },
        json::Fields<T>::list);
    return complete;
}

// Not a template; it is defined in preview_document.cpp beside the code that picks the
// alternative.
bool read_content(JsonCursor& in, PreviewContent& out);

template <class T>
bool read(JsonCursor& in, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        return in.read_bool(out);
    } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
        std::uint64_t value = 0;
        // The maximum of T is the bound, so the cast below cannot lose bits: a 32-bit member
        // refuses 4294967296.
        if (!in.read_unsigned(value, std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(value);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        // Signed members must be std::int64_t, because read_signed writes straight into `out` with
        // no range check for narrower types.
        static_assert(std::is_same_v<T, std::int64_t>);
        return in.read_signed(out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return in.read_string(out);
    } else if constexpr (json::NamedEnum<T>) {
        std::string word;
        if (!in.read_string(word)) return false;
        const auto parsed = json::parse_enum<T>(word);
        if (!parsed) return in.fail("unknown variant `" + word + "`");
        out = *parsed;
        return true;
    } else if constexpr (json::is_optional<T>::value) {
        if (in.take_null()) {
            out.reset();
            return true;
        }
        // The value is created first and then filled in place, so after a failed read the optional
        // is set but may be only partly filled.
        out.emplace();
        return read(in, *out);
    } else if constexpr (is_vector<T>::value) {
        out.clear();
        if (!in.begin_array()) return false;
        while (in.next_element()) {
            out.emplace_back();
            if (!read(in, out.back())) return false;
        }
        // next_element also returns false for both the end and an error, so the cursor decides
        // which it was.
        return !in.failed();
    } else if constexpr (std::is_same_v<T, PreviewContent>) {
        return read_content(in, out);
    } else {
        static_assert(json::Record<T>);
        // Starts from defaults, so members absent from the text do not keep values from an earlier
        // use of `out`.
        out = T{};
        return in.begin_object() && read_members(in, out);
    }
}

}  // namespace tervane::preview::record_json
