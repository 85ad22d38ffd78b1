#pragma once
// What a command takes and answers, as its handler declares them: each argument's key and type,
// and the result. The tools that describe the wire to the page read it; the dispatcher does not.

#include <string_view>
#include <vector>

#include "tervane/core/json_shape.hpp"

namespace tervane::desktop {

struct CommandArgument {
    std::string_view key;
    // Null for a channel (its "__CHANNEL__:<id>" text).
    core::json::DescribeType type = nullptr;
    // A missing key or null reads as absent.
    bool optional = false;
};

struct CommandSignature {
    // False for a handler made from a bare callable: the table cannot see what it takes.
    bool declared = false;
    std::vector<CommandArgument> arguments;
    // Null for a handler that answers null.
    core::json::DescribeType result = nullptr;
};

}  // namespace tervane::desktop
