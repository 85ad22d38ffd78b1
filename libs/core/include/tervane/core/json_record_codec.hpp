/*
 * Turns an object or array into a record and a record into an object, both driven by the field
 * table. Reading starts from the record's defaults and overwrites the members it finds through
 * read_member, which calls each member type's own codec, so nested records recurse. The first
 * error is returned in place of the partly filled record.
 */
#pragma once
// The bodies of the record codec that json_codec.hpp declares. A record's own source file includes
// this and instantiates its codec once (`template struct tervane::core::json::Codec<R>;`); a record
// local to one source file is instantiated where it is used.

#include <array>
#include <optional>
#include <string>

#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::core::json {

template <Record T>
std::string Codec<T>::expecting() {
    return "struct " + std::string(Fields<T>::name);
}

template <Record T>
ReadResult<T> Codec<T>::read(const Value& value) {
    T out = record_defaults<T>();
    if (value.is_object()) {
        std::array<bool, count> seen{};
        // Walks the value's keys, not the table, so of two bad members the one with the lower key
        // in byte order is reported.
        for (auto it = value.begin(); it != value.end(); ++it) {
            std::optional<std::string> error;
            for_each_field([&](std::size_t index, const auto& f) {
                if (error || seen[index] || f.name != it.key()) return;
                seen[index] = true;
                error = read_member(out, f, it.value());
            });
            if (error) return unexpected(std::move(*error));
        }
        // Checked after the members present, so a wrong type is reported before a missing field. A
        // key holding null counts as seen.
        std::optional<std::string> missing;
        for_each_field([&](std::size_t index, const auto& f) {
            if (!missing && (f.flags & required) && !seen[index]) missing = missing_field(f.name);
        });
        if (missing) return unexpected(std::move(*missing));
        return out;
    }
    if (value.is_array()) {
        const std::size_t length = value.size();
        std::optional<std::string> error;
        for_each_field([&](std::size_t index, const auto& f) {
            if (error) return;
            // With three fields, the last not required, a two-element array leaves the third at
            // its default; four elements pass this loop and fail the length check below.
            if (index < length)
                error = read_member(out, f, value[index]);
            else if (f.flags & required)
                error = invalid_length(length, expecting() + " with " + std::to_string(count) + " elements");
        });
        if (error) return unexpected(std::move(*error));
        if (length > count) return unexpected(invalid_length(length, kFewerElements));
        return out;
    }
    return unexpected(invalid_type(value, expecting()));
}

template <Record T>
void Codec<T>::write(Writer& writer, const T& value) {
    writer.begin_object();
    for_each_field([&](std::size_t, const auto& f) {
        const auto& member = value.*(f.member);
        // An omitted member reads back as the record's default, which need not be empty.
        if ((f.flags & omit_empty) && is_empty_value(member)) return;
        writer.key(f.name);
        // The decay strips const and the reference, since codecs are specialised on plain types.
        Codec<std::decay_t<decltype(member)>>::write(writer, member);
    });
    writer.end_object();
}

template <Record T>
template <class Desc>
std::optional<std::string> Codec<T>::read_member(T& out, const Desc& f, const Value& v) {
    using M = typename Desc::member_type;
    auto read = Codec<M>::read(v);
    if (!read) return std::move(read).error();
    out.*(f.member) = std::move(read).value();
    return std::nullopt;
}

}  // namespace tervane::core::json
