#pragma once
// Turns a plain handler function into a table handler. The handler's own parameters say what
// it takes; the row only names the JSON keys of its arguments, in order:
//
//   Result<void> sync_window_theme(const WindowRecord& window, bool dark, bool high_contrast);
//   {"sync_window_theme", CommandKind::main, adapt(sync_window_theme, "dark", "highContrast")}
//
// A parameter taken by reference to a type with an Injected<> source (the context, the calling
// window, a store or service of the application) is handed in; every other parameter is a JSON
// argument of exactly its type, read under the next key. A row that names more or fewer keys
// than the handler has arguments does not compile. Parameters are decoded in order and the
// first failure rejects the call before the handler runs. A `std::optional<T>` argument is
// optional (a missing key or null is absent); any other is required. A `Channel` argument is a
// channel named by its key ("__CHANNEL__:<id>"). Keys no parameter names are ignored. What the
// injected services reach (service_reach.hpp) goes with the handler, for the table's lanes, and
// so do the argument keys with their types and the result (command_signature.hpp), for the page.
//
// A handler whose work blocks returns a CommandTask and awaits its blocking steps:
//
//   CommandTask<Result<Listing>> list_trash(CommandContext& context) {
//       co_return co_await context.blocking("Trash listing", [] { return read_trash(); });
//   }

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "dispatch/command_entry.hpp"
#include "dispatch/injected.hpp"
#include "dispatch/rejection_texts.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/json_shape.hpp"

namespace tervane::desktop {

namespace adapter_detail {

template <class T>
using Decoded = core::Expected<T, std::string>;  // the rejection text on failure

// The parameter types of a function, a function pointer, or a callable with one call operator.
template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... Ps>
struct Signature<R (*)(Ps...)> {
    using Params = std::tuple<Ps...>;
    using Return = R;
};
template <class R, class... Ps>
struct Signature<R(Ps...)> : Signature<R (*)(Ps...)> {};
template <class C, class R, class... Ps>
struct Signature<R (C::*)(Ps...) const> : Signature<R (*)(Ps...)> {};
template <class C, class R, class... Ps>
struct Signature<R (C::*)(Ps...)> : Signature<R (*)(Ps...)> {};

template <class P>
inline constexpr bool is_injected = std::is_lvalue_reference_v<P> && InjectedService<std::remove_reference_t<P>>;

// A JSON argument: taken by value or by const reference, and readable as its own type.
template <class P>
concept JsonParameter = !is_injected<P> && (!std::is_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>) &&
                        (std::is_same_v<std::remove_cvref_t<P>, Channel> || requires(const core::json::Value& value) {
                            core::json::Codec<std::remove_cvref_t<P>>::read(value);
                        });

template <class P>
constexpr Reach param_reach() {
    if constexpr (is_injected<P>)
        return kServiceReach<std::remove_cvref_t<P>>;
    else
        return Reach::none;
}

template <class Params>
struct ParamCount;
template <class... Ps>
struct ParamCount<std::tuple<Ps...>> {
    static constexpr bool each_known = ((is_injected<Ps> || JsonParameter<Ps>) && ...);
    static constexpr std::size_t json = (std::size_t{0} + ... + (JsonParameter<Ps> ? 1 : 0));
    // What the injected services reach, together.
    static constexpr Reach reach = (Reach::none | ... | param_reach<Ps>());
};

// The argument's value, nullptr when it is absent, or the reason it cannot be read (a bytes
// payload, or a key given twice in it: every command's arguments refuse repeated keys).
core::Expected<const core::json::Value*, std::string> find_argument(const CommandCall& call, std::string_view key);

template <class T>
Decoded<T> decode_json(std::string_view key, const CommandCall& call) {
    auto found = find_argument(call, key);
    if (!found) return core::unexpected(invalid_args_text(key, call.name, found.error()));
    if (*found == nullptr) {
        if constexpr (core::json::is_optional<T>::value)
            return T{};
        else
            return core::unexpected(invalid_args_text(key, call.name, missing_key_reason(call.name, key)));
    }
    auto read = core::json::read<T>(**found);
    if (!read) return core::unexpected(invalid_args_text(key, call.name, read.error()));
    return std::move(read).value();
}

Decoded<Channel> decode_channel(std::string_view key, const CommandCall& call);

// The one reader of the context's state: the lookup of a handler's injected parameters.
struct Sources {
    template <class Target>
    static auto find(CommandContext& ctx, const CommandCall& call) {
        return Injected<std::remove_const_t<Target>>::from(InjectionSource{ctx, ctx.state_, ctx.services_}, call);
    }
};

// The value handed to parameter P: an injected reference, or the argument under `key`.
template <class P>
auto decode_param(CommandContext& ctx, const CommandCall& call, std::string_view key) {
    using T = std::remove_cvref_t<P>;
    if constexpr (is_injected<P>) {
        using Target = std::remove_reference_t<P>;
        auto found = Sources::find<Target>(ctx, call);
        if (!found) return Decoded<std::reference_wrapper<Target>>(core::unexpected(std::move(found).error()));
        return Decoded<std::reference_wrapper<Target>>(std::reference_wrapper<Target>(**found));
    } else if constexpr (std::is_same_v<T, Channel>) {
        return decode_channel(key, call);
    } else {
        return decode_json<T>(key, call);
    }
}

// What a handler's return answers with: a task's value, a Result's value, void for null.
template <class R>
struct Answered {
    using type = R;
};
template <class R>
struct Answered<CommandTask<R>> : Answered<R> {};
template <class R>
struct Answered<core::Result<R>> : Answered<R> {};

template <class P, std::size_t N>
void declare_argument(CommandSignature& signature, const std::array<std::string_view, N>& keys, std::size_t& next) {
    if constexpr (!is_injected<P>) {
        using T = std::remove_cvref_t<P>;
        if constexpr (std::is_same_v<T, Channel>)
            signature.arguments.push_back({keys[next], nullptr, false});
        else
            signature.arguments.push_back({keys[next], &core::json::describe<T>, core::json::is_optional<T>::value});
        ++next;
    }
}

template <class Handler, std::size_t N>
CommandSignature signature_of(const std::array<std::string_view, N>& keys) {
    using Params = typename Signature<Handler>::Params;
    using Result = typename Answered<typename Signature<Handler>::Return>::type;
    CommandSignature signature{.declared = true, .arguments = {}, .result = nullptr};
    if constexpr (!std::is_void_v<Result>) signature.result = &core::json::describe<Result>;
    std::size_t next = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (declare_argument<std::tuple_element_t<I, Params>>(signature, keys, next), ...);
    }(std::make_index_sequence<std::tuple_size_v<Params>>{});
    return signature;
}

// The answer of a coroutine handler, once it has run.
template <class R>
AnswerTask answer_when_done(CommandTask<R> task) {
    co_return answer_of(co_await std::move(task));
}

template <class Handler, class Params, std::size_t N, std::size_t I = 0, std::size_t K = 0, class... Values>
AnswerTask decode_and_run(const Handler& handler, const std::array<std::string_view, N>& keys, CommandContext& ctx,
                          const CommandCall& call, Values&&... values) {
    if constexpr (I == std::tuple_size_v<Params>) {
        using R = std::invoke_result_t<const Handler&, Values...>;
        if constexpr (is_command_task<R>::value)
            return answer_when_done(std::invoke(handler, std::forward<Values>(values)...));
        else
            return AnswerTask::ready(
                answer_from([&] { return std::invoke(handler, std::forward<Values>(values)...); }));
    } else {
        using P = std::tuple_element_t<I, Params>;
        constexpr bool keyed = !is_injected<P>;
        auto next = decode_param<P>(ctx, call, keyed ? keys[K] : std::string_view());
        if (!next) return AnswerTask::ready(reject_with_text(next.error()));
        return decode_and_run<Handler, Params, N, I + 1, keyed ? K + 1 : K>(
            handler, keys, ctx, call, std::forward<Values>(values)..., std::move(next).value());
    }
}

}  // namespace adapter_detail

// Whether a row naming `keys` JSON keys fits the handler: every parameter is injected or a
// readable argument, and there is one key per argument.
template <class Handler, std::size_t keys>
concept NamesItsArguments =
    adapter_detail::ParamCount<typename adapter_detail::Signature<Handler>::Params>::each_known &&
    adapter_detail::ParamCount<typename adapter_detail::Signature<Handler>::Params>::json == keys;

template <class Handler, class... Keys>
    requires NamesItsArguments<std::decay_t<Handler>, sizeof...(Keys)> &&
             (std::is_convertible_v<Keys, std::string_view> && ...)
CommandHandler adapt(Handler handler, Keys... keys) {
    using H = std::decay_t<Handler>;
    using Params = typename adapter_detail::Signature<H>::Params;
    constexpr std::size_t N = sizeof...(Keys);
    const std::array<std::string_view, N> names{std::string_view(keys)...};
    return CommandHandler(
        [handler = H(std::move(handler)), names](CommandContext& ctx, const CommandCall& call) -> AnswerTask {
            return adapter_detail::decode_and_run<H, Params, N>(handler, names, ctx, call);
        },
        adapter_detail::ParamCount<Params>::reach, adapter_detail::signature_of<H>(names));
}

}  // namespace tervane::desktop
