#pragma once
// Link files that are not shell links: desktop-entry links (".desktop" files of Type=Link) and
// Internet shortcuts (".url"), with the checks the link commands make on a new link's name and
// target. Shell links (.lnk) belong to the shell integration.

#include <optional>
#include <string>
#include <string_view>

namespace tervane::core {

struct DesktopLink {
    std::string url;                  // never empty: a web address, a file URI or a path
    std::optional<std::string> name;  // the Name value
    std::optional<std::string> icon;  // the Icon value

    bool operator==(const DesktopLink&) const = default;
};

// The [Desktop Entry] group of a key file, when it is Type=Link with a non-empty URL. The
// first Name wins; a later URL, Type or Icon replaces an earlier one.
std::optional<DesktopLink> parse_desktop_entry(std::string_view text);

// A desktop-entry link file with the name and target escaped onto their lines.
std::string write_desktop_link(std::string_view name, std::string_view target);

// The last non-empty URL of the [InternetShortcut] sections of a .url file.
std::optional<std::string> parse_internet_shortcut(std::string_view text);

// The .url file of a web link: "[InternetShortcut]\r\nURL=<address>\r\n".
std::string write_internet_shortcut(std::string_view address);

// The trimmed name when it can name a file: not empty, "." or "..", and free of "/", "\",
// NUL and control characters.
std::optional<std::string> validate_link_name(std::string_view name);

// An http:// or https:// address (any case) of at most 2048 bytes, with no controls or blanks.
bool is_web_url(std::string_view text);

// The default file name of a new shell shortcut: the trimmed name and " - Shortcut.lnk".
std::string shortcut_file_name(std::string_view name);

}  // namespace tervane::core
