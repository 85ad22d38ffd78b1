#pragma once
// One input line of tervane-invoke: {"command": NAME, "args": OBJECT, "window": LABEL, "detach": BOOL}.

#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/expected.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop::invoke {

struct RequestLine {
    std::string command;
    core::json::Value args;  // null when the line has none: the call then has no arguments object
    std::string window;
    // Keys given twice inside `args`, which the call refuses (dispatch/call.hpp).
    std::vector<core::json::RepeatedKey> repeated_keys = {};
    // "detach": true reads the next line without waiting for this call's answer, so a later
    // call (a cancel) can reach the command while it still runs.
    bool detach = false;
};

// The request, or the text that rejects the line.
core::Expected<RequestLine, std::string> parse_request_line(std::string_view line);

}  // namespace tervane::desktop::invoke
