/*
 * Builds the text and the path of the sign-in entry for the shortcut daemon and writes it to the
 * user's configuration folder.
 */
#include "hotkey/autostart_entry.hpp"

#include "tervane/core/app_directories.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/platform/desktop_entry.hpp"

namespace tervane::desktop {

std::optional<std::filesystem::path> autostart_entry_path(const core::Environment& environment) {
    const auto config = core::xdg_base_directory(core::XdgBaseDirectory::config, environment);
    if (!config) return std::nullopt;
    return *config / "autostart" / kAutostartEntryName;
}

std::string autostart_exec_value(std::string_view executable) {
    // The switch is added after the quoting, so it stays an argument of its own even when the
    // executable's path holds spaces.
    return platform::desktop_exec_quoted(executable) + " " + std::string(kHotkeyDaemonSwitch);
}

std::string autostart_entry_text(std::string_view executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tervane shortcut\n"
           "Comment=Opens Tervane with Super+Shift+E\n"
           "Exec=" +
           autostart_exec_value(executable) +
           "\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

core::Result<void> register_autostart(const std::filesystem::path& executable, const core::Environment& environment) {
    const auto entry = autostart_entry_path(environment);
    if (!entry)
        return core::fail(core::ErrorCode::Internal, "Could not register the Tervane shortcut helper for sign-in.");
    // The error code keeps create_directories from throwing and is not looked at; the outcome the
    // caller gets is that of the write alone.
    std::error_code failed;
    std::filesystem::create_directories(entry->parent_path(), failed);
    return core::write_file_atomically(*entry, autostart_entry_text(executable.string()));
}

void register_autostart_unless_refused(const std::filesystem::path& executable, const core::Environment& environment) {
    // Presence is tested, not the value, so setting the variable to 0 also keeps the entry from
    // being written.
    if (!environment.get(kNoHotkeyAutostartVariable)) (void)register_autostart(executable, environment);
}

}  // namespace tervane::desktop
