/*
 * Picks the terminal for a launch; a blank request falls through to the setting just as an absent
 * one does, and the trimmed text is returned as its own copy.
 */
#include "settings/terminal_choice.hpp"

#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {

std::optional<std::string> chosen_terminal(const Settings& settings, const std::optional<std::string>& asked) {
    if (asked && !core::trim_blanks(*asked).empty()) return std::string(core::trim_blanks(*asked));
    const std::string_view setting = core::trim_blanks(settings.integrations.terminal_override);
    if (!setting.empty()) return std::string(setting);
    return std::nullopt;
}

}  // namespace tervane::desktop
