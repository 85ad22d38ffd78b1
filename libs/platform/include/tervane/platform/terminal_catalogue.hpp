#pragma once
// Which terminals this desktop has, which one a launch takes, and how each is told its folder.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/platform/launch_records.hpp"

namespace tervane::platform {

inline constexpr std::string_view kDesktopTerminalKind = "desktop";
inline constexpr std::string_view kDesktopAppPrefix = "desktop:";
inline constexpr std::string_view kNoTerminalFound =
    "No supported terminal was found. Install a terminal emulator, or set a terminal override in Settings.";

// A TerminalEmulator desktop entry: its desktop-file id, name and the program its Exec runs.
struct DesktopTerminal {
    std::string desktop_id;
    std::string name;
    std::string executable;
};

using ProgramLookup = std::function<std::optional<std::filesystem::path>(std::string_view name)>;

// The known programs in order (x-terminal-emulator, gnome-terminal, konsole, xfce4-terminal,
// kitty, alacritty, foot, xterm), each listed whether found or not; x-terminal-emulator is
// preferred when found. Then every desktop entry whose program is none of those, as
// "desktop:<id>" of kind "desktop".
std::vector<TerminalInfo> linux_terminal_catalogue(const ProgramLookup& find,
                                                   const std::vector<DesktopTerminal>& desktop_terminals);

// With an override (trimmed, not empty): the first entry whose id, kind or name equals it,
// ignoring ASCII case, and only when available. Without: the first available and preferred
// entry, else the first available. None when nothing fits.
const TerminalInfo* choose_terminal(const std::vector<TerminalInfo>& catalogue, std::string_view override_text);

// The arguments after the program that open a known terminal in `folder`; the launch also
// starts it in the folder, which is all that x-terminal-emulator and xterm are told.
std::vector<std::string> linux_terminal_arguments(std::string_view kind, const std::string& folder);

// The option after which a known terminal runs the program and arguments that follow it; none
// for a desktop entry, whose Exec line says nothing of how it takes a program.
std::optional<std::string_view> linux_terminal_execute_option(std::string_view kind);

}  // namespace tervane::platform
