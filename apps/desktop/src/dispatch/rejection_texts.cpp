/*
 * Fills fixed formats with the names it is given, inserting them as they are.
 */
#include "dispatch/rejection_texts.hpp"

#include <fmt/format.h>

namespace tervane::desktop {

std::string command_not_found_text(std::string_view command) { return fmt::format("Command {} not found", command); }

// The key comes first here, but second in the two reason builders below; all are string views, so
// swapped arguments would still compile.
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
    return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason);
}

std::string missing_key_reason(std::string_view command, std::string_view key) {
    return fmt::format("command {} missing required key {}", command, key);
}

std::string bytes_payload_reason(std::string_view command, std::string_view key) {
    return fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command, key);
}

}  // namespace tervane::desktop
