#pragma once
// The program's desktop entry, tervane.desktop: its text, with the launcher actions that stand
// for a taskbar's fixed tasks (new window, new tab, the standard folders that exist, settings),
// and the quoting of an argument in an Exec value.

#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/path_rules.hpp"

namespace tervane::platform {

inline constexpr std::string_view kDesktopEntryName = "tervane.desktop";
inline constexpr std::string_view kDesktopIconName = "tervane";

// One argument of an Exec value in double quotes: '"', '`', '$' and '\' take a backslash, the
// key file's own escape rule then doubles every backslash, and '%' is written "%%".
std::string desktop_exec_quoted(std::string_view argument);
// The argument as it is ('%' written "%%") when it holds none of the characters the rules
// reserve, else quoted. Tools that read an Exec value naively (xdg-mime takes its first word as
// the program) then still find the program.
std::string desktop_exec_argument(std::string_view argument);

// The entry for the executable. `folders` are the standard locations to offer; only the home,
// desktop, documents, downloads and pictures entries with a path are taken, in that order.
// Arguments are written with desktop_exec_argument.
std::string desktop_entry_text(std::string_view executable, const std::vector<core::StandardLocation>& folders);

inline constexpr std::string_view kFolderServiceMenuName = "tervane-folder.desktop";

// The folder verbs as a service menu on inode/directory: "Open in Tervane", "Open in new tab"
// and "Open in new window", each running the executable with the folder.
std::string folder_service_menu_text(std::string_view executable);

// The program's icon as an SVG document, installed beside the entry.
std::string_view desktop_icon_svg();

}  // namespace tervane::platform
