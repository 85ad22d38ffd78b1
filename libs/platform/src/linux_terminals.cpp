// Terminals on Linux: the known programs on PATH and the TerminalEmulator desktop entries.

#include <fmt/format.h>

#include "gio_launch.hpp"
#include "linux_launch_rules.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/executable_search.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/platform/terminal_catalogue.hpp"

namespace tervane::platform {
namespace {

// These texts go back to the caller as they stand, while failures to start a program are worded in
// terminal_not_started.
constexpr std::string_view kFolderNotFound = "The folder could not be found.";
constexpr std::string_view kNoParent = "The item has no parent folder.";
constexpr std::string_view kCustomTerminalId = "custom";

// g_app_info_get_all hands over both the list and one reference to each entry, so both are
// released here. A GAppInfo taken from the list is therefore valid just as long as the list is
// held.
struct GListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

// Categories is one text with semicolons between its parts, so it is walked piece by piece.
// "System;TerminalEmulator;" gives "System" first and matches on the second piece. A hidden entry,
// one of the application's own or one without categories does not count.
bool is_terminal_entry(GAppInfo* app) {
    if (!G_IS_DESKTOP_APP_INFO(app) || !g_app_info_should_show(app) || is_own_entry(app)) return false;
    const char* categories = g_desktop_app_info_get_categories(G_DESKTOP_APP_INFO(app));
    if (categories == nullptr) return false;
    std::string_view rest = categories;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        // The whole piece is compared, so a longer category that merely contains the word does not
        // match.
        if (rest.substr(0, end) == "TerminalEmulator") return true;
        if (end == std::string_view::npos) break;
        // After a closing semicolon nothing is left, which ends the loop.
        rest.remove_prefix(end + 1);
    }
    return false;
}

std::vector<DesktopTerminal> desktop_terminals() {
    std::vector<DesktopTerminal> out;
    const std::unique_ptr<GList, GListFree> all(g_app_info_get_all());
    for (GList* node = all.get(); node != nullptr; node = node->next) {
        GAppInfo* app = G_APP_INFO(node->data);
        if (!is_terminal_entry(app)) continue;
        const char* name = g_app_info_get_name(app);
        const char* executable = g_app_info_get_executable(app);
        // GLib may give null for either text. A nameless entry shows its id instead, and a missing
        // executable becomes an empty text.
        out.push_back({desktop_app_id(app), name ? name : desktop_app_id(app), executable ? executable : ""});
    }
    return out;
}

// The launcher's detail is preferred to its general message, as it says more about this one
// failure.
core::TervaneError terminal_not_started(const std::string& program, const core::TervaneError& error) {
    return core::new_tervane_error(core::ErrorCode::Internal, fmt::format("Could not launch terminal '{}': {}", program,
                                                                          error.detail.value_or(error.message)));
}

}  // namespace

// The catalogue is built anew on each call, so an id found earlier may be gone by the next one.
// open_in_terminal therefore looks its terminal up again.
std::vector<TerminalInfo> LinuxPlatform::list_terminals() {
    const auto& environment = environment_;
    return linux_terminal_catalogue([&](std::string_view name) { return find_executable_in_path(name, environment); },
                                    desktop_terminals());
}

core::Result<TerminalLaunch> LinuxPlatform::open_in_terminal(const Path& path,
                                                             const std::optional<std::string>& terminal_id) {
    std::error_code failed;
    // status follows links, so a link to a folder counts as a folder. A path that cannot be
    // examined is reported just like a missing one.
    const auto status = std::filesystem::status(path, failed);
    if (failed || !std::filesystem::exists(status))
        return core::fail(located_error(core::ErrorCode::NotFound, kFolderNotFound, path));
    // A file opens the folder that holds it: "/home/a/notes.txt" gives "/home/a". A bare
    // "notes.txt" has an empty parent and is refused on the next line.
    const Path folder = std::filesystem::is_directory(status) ? path : path.parent_path();
    if (folder.empty()) return core::fail(core::ErrorCode::InvalidInput, kNoParent);
    const std::string folder_text = folder.string();

    // No id and a blank id both become an empty text, which means that no terminal was asked for.
    const std::string override_text(terminal_id ? core::trim_blanks(*terminal_id) : std::string_view());
    const auto catalogue = list_terminals();
    const TerminalInfo* chosen = choose_terminal(catalogue, override_text);
    if (chosen == nullptr) {
        // Any program the user named starts with the folder as its one argument.
        if (override_text.empty() || !is_executable_file(override_text))
            return core::fail(core::ErrorCode::NotFound, kNoTerminalFound);
        const Path program(override_text);
        if (auto started = launcher_->launch({program, {folder_text}, folder}); !started)
            return core::fail(terminal_not_started(override_text, started.error()));
        // A path that ends in a slash has no file name, so the text as given serves as the name.
        const std::string name = program.filename().string();
        return TerminalLaunch{
            std::string(kCustomTerminalId), name.empty() ? override_text : name, folder_text, {folder_text}};
    }

    if (chosen->kind == kDesktopTerminalKind) {
        // The catalogue id carries a prefix that GIO does not know. It is cut by length alone, so
        // an id of this kind must begin with it.
        const std::string id = chosen->id.substr(kDesktopAppPrefix.size());
        const GObjectPtr<GAppInfo> app(G_APP_INFO(g_desktop_app_info_new(id.c_str())));
        // The entry can vanish between the listing and this lookup, and GIO then returns null.
        if (!app) return core::fail(core::ErrorCode::NotFound, kNoTerminalFound);
        // Here a value means failure: the optional holds the reason, and an empty one means that
        // the terminal was started.
        if (auto reason = launch_desktop_app(app.get(), {}, folder))
            return core::fail(core::new_tervane_error(
                core::ErrorCode::Internal, fmt::format("Could not launch terminal '{}': {}", chosen->name, *reason)));
        return TerminalLaunch{chosen->id, chosen->name, folder_text, {}};
    }

    // A catalogue entry without a path is started by its id.
    const std::string program = chosen->path.value_or(chosen->id);
    // The launch gets a copy of the arguments, because the result below reports the same list and
    // takes it over by move.
    auto arguments = linux_terminal_arguments(chosen->kind, folder_text);
    if (auto started = launcher_->launch({program, arguments, folder}); !started)
        return core::fail(terminal_not_started(program, started.error()));
    return TerminalLaunch{chosen->id, chosen->name, folder_text, std::move(arguments)};
}

}  // namespace tervane::platform
