#pragma once
// A command call as a host delivers it: the name, the arguments, the calling window, where
// the call's channel messages go, and the responder that takes its one answer.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dispatch/answer.hpp"
#include "dispatch/channel.hpp"
#include "dispatch/window_record.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {

// A raw byte payload in place of JSON arguments.
struct BytesPayload {
    std::vector<std::uint8_t> bytes;
};

// Normally a JSON object; null when the call carries no arguments object.
using CallArguments = std::variant<core::json::Value, BytesPayload>;

// Takes the call's one answer. Asynchronous commands answer from a worker thread, so a host
// marshals the answer onto its own thread when it must.
using Responder = std::function<void(Answer)>;

struct CommandCall {
    std::string name;
    CallArguments arguments;
    // The application window holding the calling web view; absent when the web view is not
    // the only web view of an application window.
    std::optional<WindowRecord> window;
    // The calling web view's channel delivery.
    std::shared_ptr<ChannelSink> channels;
    Responder respond;
    // The keys the host's reader met twice in one object of the arguments, paths relative to the
    // arguments object: the argument they fall under is refused (the tree kept only the last).
    std::vector<core::json::RepeatedKey> repeated_keys = {};
};

// The repeats of a message's reading that lie under its member `arguments`, made relative to it.
std::vector<core::json::RepeatedKey> repeats_under(std::string_view arguments,
                                                   const std::vector<core::json::RepeatedKey>& repeats);

}  // namespace tervane::desktop
