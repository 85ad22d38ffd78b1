/*
 * Answers a page's event and window calls in place. The text after the prefix is split at its
 * first bar into a service and an operation, which choose a helper. The helpers decode arguments
 * through the field lists declared here, act on the page registry or the window operations, and
 * turn the outcome into an Answer. Unreadable arguments and unknown names are rejected with a
 * text, a failed window operation with its error.
 */
#include "bridge/host_calls.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bridge/window_labels.hpp"
#include "dispatch/rejection_texts.hpp"
#include "tervane/core/json_record_codec.hpp"

namespace tervane::desktop {
namespace {

struct ListenArguments {
    std::string event;
    std::optional<std::string> target;
    std::uint32_t handler = 0;
};

struct UnlistenArguments {
    std::string event;
    std::uint32_t event_id = 0;
};

struct FullscreenArguments {
    bool value = false;
};

struct TitleArguments {
    std::string title;
};

}  // namespace
}  // namespace tervane::desktop

namespace tervane::core::json {

using desktop::FullscreenArguments;
using desktop::ListenArguments;
using desktop::TitleArguments;
using desktop::UnlistenArguments;

// The codec finds a record's fields through this specialisation, so it has to stand in the codec's
// namespace and ahead of the first read of the record below.
template <>
struct Fields<ListenArguments> {
    static constexpr std::string_view name = "ListenArguments";
    static constexpr auto list = std::tuple{
        field("event", &ListenArguments::event, required),
        field("target", &ListenArguments::target),
        field("handler", &ListenArguments::handler, required),
    };
};

template <>
struct Fields<UnlistenArguments> {
    static constexpr std::string_view name = "UnlistenArguments";
    // The page's key is eventId although the member is event_id; it carries the number that listen
    // returned.
    static constexpr auto list = std::tuple{
        field("event", &UnlistenArguments::event, required),
        field("eventId", &UnlistenArguments::event_id, required),
    };
};

template <>
struct Fields<FullscreenArguments> {
    static constexpr std::string_view name = "FullscreenArguments";
    static constexpr auto list = std::tuple{field("value", &FullscreenArguments::value, required)};
};

template <>
struct Fields<TitleArguments> {
    static constexpr std::string_view name = "TitleArguments";
    static constexpr auto list = std::tuple{field("title", &TitleArguments::title, required)};
};

}  // namespace tervane::core::json

namespace tervane::desktop {
namespace {

namespace json = core::json;

std::string not_allowed_text(std::string_view command, std::string_view label) {
    return std::string(command) + " not allowed for window " + std::string(label);
}

// Decodes JSON arguments into T; a bytes payload or a failed read becomes a text that names the
// command.
template <class T>
json::ReadResult<T> read_arguments(std::string_view command, const CallArguments& arguments) {
    const auto* value = std::get_if<json::Value>(&arguments);
    if (value == nullptr)
        return core::unexpected("invalid args for command " + std::string(command) + ": a bytes payload");
    // Null, a call without arguments, is read as an empty object, so absence is judged field by
    // field: an optional field stays unset and a required one fails.
    auto read = json::read<T>(value->is_null() ? json::Value::object() : *value);
    if (!read) return core::unexpected("invalid args for command " + std::string(command) + ": " + read.error());
    return read;
}

template <class T>
Answer answer_result(const core::Result<T>& result) {
    if (!result) return reject_with_error(result.error());
    // The choice has to be made at compile time, because a void result has no value to dereference
    // and the other branch would not compile for it.
    if constexpr (std::is_void_v<T>)
        return resolve_null();
    else
        return resolve_json(json::to_compact(*result));
}

// The operation picks the branch; the full command is passed along only for the rejection texts.
Answer answer_event_call(std::string_view operation, std::string_view command, const CallArguments& arguments,
                         const PageTarget& caller, PageRegistry& pages) {
    if (operation == "listen") {
        auto read = read_arguments<ListenArguments>(command, arguments);
        if (!read) return reject_with_text(read.error());
        auto id = pages.listen(caller, {std::move(read->event), std::move(read->target), read->handler});
        // Without an id nothing was registered, so the page is rejected instead of getting a
        // number it could later pass to unlisten.
        if (!id) return reject_with_text("the calling page is no longer shown");
        return resolve_json(std::to_string(*id));
    }
    if (operation == "unlisten") {
        auto read = read_arguments<UnlistenArguments>(command, arguments);
        if (!read) return reject_with_text(read.error());
        // The call resolves with null whether or not the id was still registered.
        pages.unlisten(caller, read->event_id);
        return resolve_null();
    }
    return reject_with_text(command_not_found_text(command));
}

// The label comes from the caller and not from the arguments, so a page can act on its own window
// only.
Answer answer_window_call(std::string_view operation, std::string_view command, const CallArguments& arguments,
                          const std::string& label, WindowOperations& windows) {
    using Simple = std::function<core::Result<void>(WindowOperations&, std::string_view)>;
    struct SimpleOperation {
        std::string_view name;
        Simple run;
    };
    // Built on the first call and kept. std::function turns each member pointer into a call that
    // takes the window operations first. These operations need no arguments, so whatever the page
    // sent with them is not read.
    static const SimpleOperation simple[] = {
        {"minimize", &WindowOperations::minimize},
        {"toggle_maximize", &WindowOperations::toggle_maximize},
        {"start_dragging", &WindowOperations::start_dragging},
        {"close", &WindowOperations::close},
        {"destroy", &WindowOperations::destroy},
    };
    for (const auto& entry : simple)
        if (operation == entry.name) return answer_result(entry.run(windows, label));

    if (operation == "is_fullscreen") return answer_result(windows.is_fullscreen(label));
    if (operation == "is_maximized") return answer_result(windows.is_maximized(label));
    if (operation == "set_fullscreen") {
        auto read = read_arguments<FullscreenArguments>(command, arguments);
        if (!read) return reject_with_text(read.error());
        return answer_result(windows.set_fullscreen(label, read->value));
    }
    if (operation == "set_title") {
        auto read = read_arguments<TitleArguments>(command, arguments);
        if (!read) return reject_with_text(read.error());
        return answer_result(windows.set_title(label, read->title));
    }
    return reject_with_text(command_not_found_text(command));
}

}  // namespace

bool is_host_call(std::string_view command) { return command.starts_with(kHostCallPrefix); }

Answer answer_host_call(std::string_view command, const CallArguments& arguments, const PageTarget& caller,
                        PageRegistry& pages, WindowOperations& windows) {
    // Checked before the command is taken apart, so another window gets this text even for an
    // unknown operation.
    if (!is_application_window_label(caller.label)) return reject_with_text(not_allowed_text(command, caller.label));
    // Callers test is_host_call first: substr throws when the command is shorter than the prefix.
    // For plugin:window|close the rest is window|close, giving service window and operation close.
    const std::string_view service_and_operation = command.substr(kHostCallPrefix.size());
    const auto bar = service_and_operation.find('|');
    if (bar == std::string_view::npos) return reject_with_text(command_not_found_text(command));
    const std::string_view service = service_and_operation.substr(0, bar);
    const std::string_view operation = service_and_operation.substr(bar + 1);
    if (service == "event") return answer_event_call(operation, command, arguments, caller, pages);
    if (service == "window") return answer_window_call(operation, command, arguments, caller.label, windows);
    return reject_with_text(command_not_found_text(command));
}

}  // namespace tervane::desktop
