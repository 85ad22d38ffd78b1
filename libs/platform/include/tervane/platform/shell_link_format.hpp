#pragma once
// Windows shortcut files (.lnk) read and written as bytes, so that shortcuts on shared or
// copied drives work without the Windows shell. Only what the link commands need is read: the
// target the shortcut names, as stored, and its text fields.

#include <optional>
#include <string>
#include <string_view>

namespace tervane::platform {

struct ShellLink {
    std::optional<std::string> local_path;          // the LinkInfo's local path (base and suffix)
    std::optional<std::string> network_path;        // the LinkInfo's share name and suffix
    std::optional<std::string> environment_target;  // the environment block's target, unexpanded
    std::optional<std::string> name;                // the description
    std::optional<std::string> relative_path;
    std::optional<std::string> working_dir;
    std::optional<std::string> arguments;
    std::optional<std::string> icon_location;

    bool operator==(const ShellLink&) const = default;
};

// None when the bytes are not a shell link: a wrong header size or class id, or an id list or
// LinkInfo that runs past the end; a later text or extra block that does ends the reading with
// what was read. Texts are read Unicode first; ANSI texts are taken as UTF-8 when they are
// valid UTF-8, else as Windows-1252.
std::optional<ShellLink> parse_shell_link(std::string_view bytes);

// The target as the link stores it: the local path, else the share path, else the environment
// target (unexpanded), else the relative path. None when the link names none of them (or only
// empty ones).
std::optional<std::string> shell_link_target(const ShellLink& link);

// A shortcut naming `target` through its LinkInfo (local path in ANSI and Unicode), with the
// description "Tervane shortcut" and the working folder when there is one.
std::string write_shell_link(std::string_view target, const std::optional<std::string>& working_dir);

}  // namespace tervane::platform
