#pragma once
// The TypeScript form of records and commands, taken from the field tables and the command rows'
// signatures: the page's types and calls cannot drift from what the back end reads and writes.

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json_shape.hpp"

namespace tervane::page_types {

namespace json = core::json;

// Collects one interface per record reached from the types described.
class TypeScriptTypes {
public:
    template <json::Record T>
    void add() {
        type_of(&json::describe<T>);
    }

    // The TypeScript type of a described type; the records it reaches join the module.
    std::string type_of(json::DescribeType type);

    // Every interface, by name, as one module.
    std::string module_text() const;

    // The records the module exports whose names appear as words in `text`, in byte order.
    std::set<std::string> named_in(std::string_view text) const;

private:
    friend class TypeText;
    void add_record(std::string_view name, json::DescribeMembers members);

    struct Interface {
        json::DescribeMembers identity = nullptr;
        std::string body;
    };
    std::map<std::string, Interface, std::less<>> interfaces_;
};

// Two records of one name would make one page type of two back-end types.
class RecordNameClash : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One command as the page sees it. Without a declared signature its arguments and result are unknown.
struct CommandShape {
    struct Argument {
        std::string key;
        json::DescribeType type = nullptr;  // null for a channel
        bool optional = false;
    };
    std::string name;
    bool declared = false;
    std::vector<Argument> arguments;
    json::DescribeType result = nullptr;  // null: answers null
};

// The commands the back end answers, in byte order, as a TypeScript module: their names, and
// under each name its arguments and its result. The page's calls are typed by them, so a
// misspelt name, a wrong key or a result read as the wrong record does not build. The records
// the commands reach join `types`.
std::string commands_module(std::vector<CommandShape> commands, TypeScriptTypes& types);

}  // namespace tervane::page_types
