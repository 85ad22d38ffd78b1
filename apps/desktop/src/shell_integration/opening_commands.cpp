/*
 * Passes requests to show or open an item on to the platform bridge. Only the file manager has an
 * asynchronous form, which runs the plain function through the context's blocking call; the Open
 * With functions call the bridge directly and return its answer unchanged.
 */
#include "shell_integration/opening_commands.hpp"

#include "dispatch/command_context.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {

core::Result<void> show_in_system_file_manager(platform::PlatformBridge& platform,
                                               const std::optional<std::string>& path) {
    // A view into the caller's string, valid only during this call; the path built from it below
    // is a copy.
    const std::string_view trimmed = path ? core::trim_blanks(*path) : std::string_view();
    if (trimmed.empty()) return platform.open_system_file_manager(std::nullopt);
    return platform.open_system_file_manager(std::filesystem::path(trimmed));
}

// The path is taken by value so that it lives in the coroutine while the lambda refers to it. The
// context and the platform are references and must outlive the task.
CommandTask<core::Result<void>> open_system_file_manager(CommandContext& context, platform::PlatformBridge& platform,
                                                         std::optional<std::string> path) {
    co_return co_await context.blocking("System file manager",
                                        [&] { return show_in_system_file_manager(platform, path); });
}

std::vector<platform::OpenWithApp> open_with_apps(platform::PlatformBridge& platform, const std::string& path) {
    return platform.open_with_apps(path);
}

core::Result<void> open_with_app(platform::PlatformBridge& platform, const std::string& path,
                                 const std::string& app_id) {
    return platform.open_with_app(path, app_id);
}

core::Result<void> open_with_chooser(platform::PlatformBridge& platform, const std::string& path) {
    return platform.open_with_chooser(path);
}

core::Result<void> open_with_program(platform::PlatformBridge& platform, const std::string& program,
                                     const std::string& path) {
    return platform.open_with_program(program, path);
}

}  // namespace tervane::desktop
