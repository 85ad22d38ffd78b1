/*
 * Turns one input line into a RequestLine, or into an error text that says what is wrong with it.
 * Only "command" is required, and keys it does not know are ignored.
 */
#include "invoke/request_line.hpp"

#include "dispatch/call.hpp"
#include "dispatch/window_record.hpp"

namespace tervane::desktop::invoke {

namespace json = core::json;

namespace {

core::Unexpected<std::string> bad_line(std::string_view reason) {
    return core::unexpected("invalid request line: " + std::string(reason));
}

}  // namespace

core::Expected<RequestLine, std::string> parse_request_line(std::string_view line) {
    std::vector<json::RepeatedKey> repeats;
    auto parsed = json::parse(line, {.repeated_keys = &repeats});
    if (!parsed) return bad_line(parsed.error().text());
    const json::Value& root = *parsed;
    if (!root.is_object()) return bad_line("expected a JSON object");

    // Holds the defaults for absent keys: null arguments and the main window. Of the repeated keys
    // found in the line, those under "args" are passed on.
    RequestLine request{"", nullptr, std::string(kMainWindowLabel), repeats_under("args", repeats)};
    const auto command = root.find("command");
    if (command == root.end() || !command->is_string()) return bad_line("\"command\" must be a string");
    request.command = command->get<std::string>();
    if (const auto args = root.find("args"); args != root.end()) request.args = *args;
    // Absent and null differ: without the key the default stays, but an explicit null is not a
    // string and is refused.
    if (const auto window = root.find("window"); window != root.end()) {
        if (!window->is_string()) return bad_line("\"window\" must be a string");
        request.window = window->get<std::string>();
    }
    if (const auto detach = root.find("detach"); detach != root.end()) {
        if (!detach->is_boolean()) return bad_line("\"detach\" must be a boolean");
        request.detach = detach->get<bool>();
    }
    return request;
}

}  // namespace tervane::desktop::invoke
