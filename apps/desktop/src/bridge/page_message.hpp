#pragma once
// What a host's page-side script sends for one call, and what it gets back: the call as
// {"command": name, "args": arguments}, the answer as {"ok": bool, "value": result or
// rejection}, so the script can resolve or reject the page's promise with the value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch/answer.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

struct PageMessage {
    std::string command;
    core::json::Value args;  // null when the call has no arguments object
    // Keys given twice inside `args` (the call refuses them); not a member of the message's text.
    std::vector<core::json::RepeatedKey> repeated_keys = {};
};

// A message that cannot be read is refused by the host with this text before any handler.
core::json::ReadResult<PageMessage> read_page_message(std::string_view text);

// A call that carries the number under which its answer goes back: {"id": n, "command": …,
// "args": …}, for a host that answers through the page's delivery rather than per message.
struct NumberedPageMessage {
    std::uint64_t id = 0;
    core::json::ReadResult<PageMessage> message;
};
// Absent when the text has no id that a page script can hold (a whole number up to 2^53 - 1):
// such a call cannot be answered.
std::optional<NumberedPageMessage> read_numbered_page_message(std::string_view text);

std::string answer_envelope(const Answer& answer);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::PageMessage> {
    static constexpr std::string_view name = "PageMessage";
    static constexpr auto list = std::tuple{
        field("command", &desktop::PageMessage::command, required),
        field("args", &desktop::PageMessage::args),
    };
};
extern template struct Codec<desktop::PageMessage>;

}  // namespace tervane::core::json
