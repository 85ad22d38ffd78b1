#pragma once
// Turns a plain handler function into a table handler. The handler takes the context first,
// then one value per parameter descriptor, in the descriptors' order:
//
//   Result<void> sync_window_theme(CommandContext&, const WindowRecord&, bool dark, bool high_contrast);
//   {"sync_window_theme", CommandKind::sync,
//    adapt(sync_window_theme, calling_window, arg<bool>("dark"), arg<bool>("highContrast"))}
//
// Parameters are decoded in order and the first failure rejects the call before the
// handler runs. `arg<std::optional<T>>` is optional (a missing key or null is absent); any
// other `arg<T>` is required. Keys no parameter names are ignored.
//
// A handler whose work blocks returns a CommandTask and awaits its blocking steps:
//
//   CommandTask<Result<Listing>> list_trash(CommandContext& context) {
//       co_return co_await context.blocking("Trash listing", [] { return read_trash(); });
//   }

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>

#include "dispatch/command_entry.hpp"
#include "dispatch/rejection_texts.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

template <class T>
struct JsonArg {
    std::string_view key;
};

// A JSON argument under its camelCase key.
template <class T>
constexpr JsonArg<T> arg(std::string_view key) {
    return {key};
}

struct CallingWindowParam {};
// The window holding the calling web view; calls from elsewhere are rejected.
inline constexpr CallingWindowParam calling_window{};

struct ChannelArg {
    std::string_view key;
};
// A channel named by a JSON argument ("__CHANNEL__:<id>"); required.
constexpr ChannelArg channel_arg(std::string_view key) { return {key}; }

namespace adapter_detail {

template <class T>
using Decoded = core::Expected<T, std::string>;  // the rejection text on failure

// The argument's value, nullptr when it is absent, or the reason it cannot be read.
core::Expected<const core::json::Value*, std::string> find_argument(const CommandCall& call, std::string_view key);

template <class T>
Decoded<T> decode(const JsonArg<T>& param, const CommandCall& call) {
    auto found = find_argument(call, param.key);
    if (!found) return core::unexpected(invalid_args_text(param.key, call.name, found.error()));
    if (*found == nullptr) {
        if constexpr (core::json::is_optional<T>::value)
            return T{};
        else
            return core::unexpected(
                invalid_args_text(param.key, call.name, missing_key_reason(call.name, param.key)));
    }
    auto read = core::json::read<T>(**found);
    if (!read) return core::unexpected(invalid_args_text(param.key, call.name, read.error()));
    return std::move(read).value();
}

Decoded<std::reference_wrapper<const WindowRecord>> decode(CallingWindowParam, const CommandCall& call);
Decoded<Channel> decode(const ChannelArg& param, const CommandCall& call);

// The answer of a coroutine handler, once it has run.
template <class R>
AnswerTask answer_when_done(CommandTask<R> task) {
    co_return answer_of(co_await std::move(task));
}

template <std::size_t I, class Handler, class Params, class... Values>
AnswerTask decode_and_run(const Handler& handler, const Params& params, CommandContext& ctx, const CommandCall& call,
                      Values&&... values) {
    if constexpr (I == std::tuple_size_v<Params>) {
        using R = std::invoke_result_t<const Handler&, CommandContext&, Values...>;
        if constexpr (is_command_task<R>::value)
            return answer_when_done(std::invoke(handler, ctx, std::forward<Values>(values)...));
        else
            return AnswerTask::ready(
                answer_from([&] { return std::invoke(handler, ctx, std::forward<Values>(values)...); }));
    } else {
        auto next = decode(std::get<I>(params), call);
        if (!next) return AnswerTask::ready(reject_with_text(next.error()));
        return decode_and_run<I + 1>(handler, params, ctx, call, std::forward<Values>(values)...,
                                     std::move(next).value());
    }
}

}  // namespace adapter_detail

template <class Handler, class... Params>
CommandHandler adapt(Handler handler, Params... params) {
    return [handler = std::move(handler), params = std::tuple{params...}](CommandContext& ctx,
                                                                          const CommandCall& call) -> AnswerTask {
        return adapter_detail::decode_and_run<0>(handler, params, ctx, call);
    };
}

}  // namespace tervane::desktop
