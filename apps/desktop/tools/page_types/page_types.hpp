#pragma once
// The TypeScript form of records, taken from their field tables: the page's types cannot drift
// from what the back end writes.

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::page_types {

namespace json = core::json;

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};

// Collects one interface per record reached from the records added.
class TypeScriptTypes {
public:
    template <json::Record T>
    void add() {
        const std::string name(json::Fields<T>::name);
        if (interfaces_.contains(name)) return;
        interfaces_[name];  // reserved first, so a record that holds itself ends the walk
        std::string body;
        std::apply([&](const auto&... fields) { (add_member(body, fields), ...); }, json::Fields<T>::list);
        interfaces_[name] = std::move(body);
    }

    // Every interface, by name, as one module.
    std::string module_text() const;

private:
    template <class Desc>
    void add_member(std::string& body, const Desc& field) {
        using M = typename Desc::member_type;
        // The writers leave out an empty omit_empty member, and write an absent optional as null.
        const bool omitted = (field.flags & json::omit_empty) != 0;
        std::string type;
        if constexpr (json::is_optional<M>::value)
            type = omitted ? type_of<typename M::value_type>() : type_of<M>();
        else
            type = type_of<M>();
        body += "  " + std::string(field.name) + (omitted ? "?: " : ": ") + type + ";\n";
    }

    template <class T>
    std::string type_of() {
        if constexpr (std::is_same_v<T, bool>)
            return "boolean";
        else if constexpr (std::is_arithmetic_v<T>)
            return "number";
        else if constexpr (std::is_same_v<T, std::string>)
            return "string";
        else if constexpr (std::is_same_v<T, json::Value>)
            return "unknown";
        else if constexpr (json::is_optional<T>::value)
            return type_of<typename T::value_type>() + " | null";
        else if constexpr (is_vector<T>::value) {
            const std::string element = type_of<typename T::value_type>();
            return element.find(' ') == std::string::npos ? element + "[]" : "(" + element + ")[]";
        } else if constexpr (json::NamedEnum<T>) {
            std::string names;
            for (const auto name : json::EnumNames<T>::names)
                names += (names.empty() ? "\"" : " | \"") + std::string(name) + "\"";
            return names;
        } else {
            static_assert(json::Record<T>, "a member type without a TypeScript form");
            add<T>();
            return std::string(json::Fields<T>::name);
        }
    }

    std::map<std::string, std::string> interfaces_;
};

// The command names the back end answers, in byte order, as a TypeScript module: the page's
// calls are typed by them, so a misspelt name does not build.
std::string command_names_module(std::vector<std::string> names);

}  // namespace tervane::page_types
