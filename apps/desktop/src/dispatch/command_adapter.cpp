/*
 * Looks up in a call the raw values that the adapter's templates turn into handler parameters: the
 * calling window, a JSON argument or a channel. A failure comes back as text, which decode_and_run
 * answers as a rejection without running the handler.
 */
#include "dispatch/command_adapter.hpp"

#include "tervane/core/json.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

Found<const WindowRecord> Injected<WindowRecord>::from(const InjectionSource&, const CommandCall& call) {
    if (!call.window) return core::unexpected(std::string(kNotAWebviewWindow));
    return &*call.window;
}

void service_not_installed(std::string_view service) {
    core::panic("the subsystem that installs " + std::string(service) + " was not installed");
}

namespace adapter_detail {

core::Expected<const core::json::Value*, std::string> find_argument(const CommandCall& call, std::string_view key) {
    // Must precede the std::get below, which throws when the call holds bytes.
    if (std::holds_alternative<BytesPayload>(call.arguments))
        return core::unexpected(bytes_payload_reason(call.name, key));
    // An empty path means the argument key itself was repeated; otherwise the path's first element
    // is the argument holding the repeat. With path {"a"} and key "b", looking up "a" fails and
    // names "b", while looking up "c" goes on.
    for (const auto& repeat : call.repeated_keys)
        if (repeat.path.empty() ? repeat.key == key : repeat.path.front() == key)
            return core::unexpected(core::json::duplicate_key_text(repeat.key));
    const auto& arguments = std::get<core::json::Value>(call.arguments);
    if (!arguments.is_object()) return nullptr;
    const auto it = arguments.find(std::string(key));
    return it == arguments.end() ? nullptr : &*it;
}

Decoded<Channel> decode_channel(std::string_view key, const CommandCall& call) {
    TRY(const auto reference, decode_json<ChannelReference>(key, call));
    if (!call.channels)
        return core::unexpected(invalid_args_text(key, call.name, "the caller takes no channel messages"));
    return Channel(call.channels, reference.id);
}

}  // namespace adapter_detail

// Drops the leading argument name: path {"request", "items"} under "request" becomes {"items"}.
// Repeats of top-level keys have an empty path and are left out.
std::vector<core::json::RepeatedKey> repeats_under(std::string_view arguments,
                                                   const std::vector<core::json::RepeatedKey>& repeats) {
    std::vector<core::json::RepeatedKey> under;
    for (const auto& repeat : repeats)
        if (!repeat.path.empty() && repeat.path.front() == arguments)
            under.push_back({{repeat.path.begin() + 1, repeat.path.end()}, repeat.key});
    return under;
}

}  // namespace tervane::desktop
