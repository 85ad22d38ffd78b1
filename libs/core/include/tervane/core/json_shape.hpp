#pragma once
// The shape of a type's JSON form, as its codec writes and reads it, walked by a visitor: the tools
// that describe the wire to the page take it from here, so their types follow the codecs. A record
// is described by its field table; a type with a codec of its own gives its shape as
// `static void describe(TypeVisitor&)` beside read and write.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::core::json {

class TypeVisitor;
class MemberVisitor;

// Describes one type to a visitor; a plain function, so a record can reach itself.
using DescribeType = void (*)(TypeVisitor&);
using DescribeMembers = void (*)(MemberVisitor&);

class TypeVisitor {
public:
    virtual ~TypeVisitor() = default;
    virtual void boolean() = 0;
    virtual void number() = 0;
    virtual void text() = 0;
    // Any JSON value.
    virtual void any() = 0;
    virtual void nullable(DescribeType value) = 0;
    virtual void list(DescribeType element) = 0;
    // An object whose keys are data, each member of one type.
    virtual void map(DescribeType value) = 0;
    virtual void names(std::span<const std::string_view> names) = 0;
    // `members` describes the fields in their table's order; `members` is the record's identity.
    virtual void record(std::string_view name, DescribeMembers members) = 0;
};

class MemberVisitor {
public:
    virtual ~MemberVisitor() = default;
    // An omitted member is left out by the writers when empty; `type` is then its present form.
    virtual void member(std::string_view name, bool omitted, DescribeType type) = 0;
};

template <class T>
void describe(TypeVisitor& visitor);

namespace shape_detail {

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};

template <class T>
struct is_string_map : std::false_type {};
template <class T, class Compare>
struct is_string_map<std::map<std::string, T, Compare>> : std::true_type {
    using value_type = T;
};

template <class Desc>
void describe_member(MemberVisitor& visitor, const Desc& field) {
    using M = typename Desc::member_type;
    const bool omitted = (field.flags & omit_empty) != 0;
    // The writers write an absent optional as null, unless they leave it out.
    if constexpr (is_optional<M>::value)
        visitor.member(field.name, omitted, omitted ? &describe<typename M::value_type> : &describe<M>);
    else
        visitor.member(field.name, omitted, &describe<M>);
}

template <class T>
void describe_members(MemberVisitor& visitor) {
    std::apply([&](const auto&... fields) { (describe_member(visitor, fields), ...); }, Fields<T>::list);
}

}  // namespace shape_detail

template <class T>
void describe(TypeVisitor& visitor) {
    if constexpr (requires { Codec<T>::describe(visitor); })
        Codec<T>::describe(visitor);
    else if constexpr (std::is_same_v<T, bool>)
        visitor.boolean();
    else if constexpr (std::is_arithmetic_v<T>)
        visitor.number();
    else if constexpr (std::is_same_v<T, std::string>)
        visitor.text();
    else if constexpr (std::is_same_v<T, Value>)
        visitor.any();
    else if constexpr (is_optional<T>::value)
        visitor.nullable(&describe<typename T::value_type>);
    else if constexpr (shape_detail::is_vector<T>::value)
        visitor.list(&describe<typename T::value_type>);
    else if constexpr (shape_detail::is_string_map<T>::value)
        visitor.map(&describe<typename shape_detail::is_string_map<T>::value_type>);
    else if constexpr (NamedEnum<T>)
        visitor.names(std::span<const std::string_view>(EnumNames<T>::names));
    else {
        static_assert(Record<T>, "a type without a described JSON form: give its codec a describe()");
        visitor.record(Fields<T>::name, &shape_detail::describe_members<T>);
    }
}

}  // namespace tervane::core::json
