#pragma once
// Sign-in start of the shortcut daemon: one XDG autostart entry that runs the executable with
// --hotkey-daemon. Callers decide whether to register (TERVANE_NO_HOTKEY_AUTOSTART).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kAutostartEntryName = "tervane-hotkey.desktop";
// The command-line switch that makes the program the shortcut daemon.
inline constexpr std::string_view kHotkeyDaemonSwitch = "--hotkey-daemon";
// Present with any value: no sign-in entry is written.
inline constexpr std::string_view kNoHotkeyAutostartVariable = "TERVANE_NO_HOTKEY_AUTOSTART";

// $XDG_CONFIG_HOME/autostart/tervane-hotkey.desktop (the XDG default under $HOME); none when
// neither is an absolute path.
std::optional<std::filesystem::path> autostart_entry_path(const core::Environment& environment);

// The Exec value: the executable quoted as the desktop-entry rules ask, then the switch.
std::string autostart_exec_value(std::string_view executable);

std::string autostart_entry_text(std::string_view executable);

// Writes the entry atomically, replacing an older one; INTERNAL when no place is known.
core::Result<void> register_autostart(const std::filesystem::path& executable, const core::Environment& environment);

// register_autostart unless kNoHotkeyAutostartVariable is present. Its outcome is dropped: a
// missing entry costs only the start at the next sign-in.
void register_autostart_unless_refused(const std::filesystem::path& executable, const core::Environment& environment);

}  // namespace tervane::desktop
