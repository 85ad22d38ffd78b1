#include "bridge/window_state.hpp"
#include "tervane/core/json_record_codec.hpp"

#include "dispatch/window_record.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;

constexpr std::string_view kLogTarget = "tervane_desktop_lib::window_state";

}  // namespace

WindowStates read_window_states(const std::filesystem::path& file) {
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) return {};
    auto text = core::read_regular_file(file);
    if (!text) {
        core::log_warn(kLogTarget, "window-state file could not be read; ignoring it",
                       {core::log_path("path", file.string()), core::log_display("error", text.error().message)});
        return {};
    }
    auto states = parse_window_states(*text);
    if (!states) {
        core::log_warn(kLogTarget, "window-state file is not a JSON object; ignoring it",
                       {core::log_path("path", file.string())});
        return {};
    }
    return std::move(*states);
}

std::optional<WindowStates> parse_window_states(std::string_view text) {
    auto tree = json::parse(text);
    if (!tree || !tree->is_object()) return std::nullopt;
    WindowStates states;
    for (const auto& [label, value] : tree->items()) {
        auto geometry = json::read<WindowGeometry>(value);
        if (geometry && geometry->width > 0 && geometry->height > 0) states.emplace(label, *geometry);
    }
    return states;
}

core::Result<void> write_window_states(const std::filesystem::path& file, const WindowStates& states) {
    json::TextWriter writer(json::TextStyle::pretty);
    writer.begin_object();
    for (const auto& [label, geometry] : states) {
        writer.key(label);
        json::write(writer, geometry);
    }
    writer.end_object();
    std::string text = writer.take();
    text += '\n';
    return core::write_file_atomically(file, text);
}

WindowStates reopenable_window_states(WindowStates states, const CanReopenWindow& can_reopen) {
    std::erase_if(states, [&can_reopen](const auto& entry) {
        const std::string& label = entry.first;
        return label != kMainWindowLabel && !(can_reopen && can_reopen(label));
    });
    return states;
}

}  // namespace tervane::desktop

// The codecs of the records declared in window_state.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::WindowGeometry>;
}  // namespace tervane::core::json
