#include "dispatch/command_adapter.hpp"

namespace tervane::desktop::adapter_detail {

core::Expected<const core::json::Value*, std::string> find_argument(const CommandCall& call, std::string_view key) {
    if (std::holds_alternative<BytesPayload>(call.arguments))
        return core::unexpected(bytes_payload_reason(call.name, key));
    const auto& arguments = std::get<core::json::Value>(call.arguments);
    if (!arguments.is_object()) return nullptr;
    const auto it = arguments.find(std::string(key));
    return it == arguments.end() ? nullptr : &*it;
}

Decoded<std::reference_wrapper<const WindowRecord>> decode(CallingWindowParam, const CommandCall& call) {
    if (!call.window) return core::unexpected(std::string(kNotAWebviewWindow));
    return std::cref(*call.window);
}

Decoded<Channel> decode(const ChannelArg& param, const CommandCall& call) {
    TRY(const auto reference, decode(JsonArg<ChannelReference>{param.key}, call));
    if (!call.channels)
        return core::unexpected(invalid_args_text(param.key, call.name, "the caller takes no channel messages"));
    return Channel(call.channels, reference.id);
}

}  // namespace tervane::desktop::adapter_detail
