#pragma once
// The plain texts with which a call is rejected before its handler runs.

#include <string>
#include <string_view>

namespace tervane::desktop {

inline constexpr std::string_view kNotAWebviewWindow = "current webview is not a WebviewWindow";

// "Command <name> not found"
std::string command_not_found_text(std::string_view command);
// "invalid args `<key>` for command `<command>`: <reason>"
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);
// "command <command> missing required key <key>"
std::string missing_key_reason(std::string_view command, std::string_view key);
// "command <command> expected a value for key <key> but the IPC call used a bytes payload"
std::string bytes_payload_reason(std::string_view command, std::string_view key);

}  // namespace tervane::desktop
