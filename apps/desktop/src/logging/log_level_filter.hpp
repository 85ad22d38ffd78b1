#pragma once
// Which events reach the log file: a list of directives, each a level for every target or a
// level for one target (and the modules below it).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/log.hpp"

namespace tervane::desktop {

// The filter used when the configured text is not a list of directives.
inline constexpr std::string_view kFallbackLogFilter = "info";

class LogLevelFilter {
public:
    // Comma-separated directives: "info", "tervane_desktop_lib::settings_store=debug", "off".
    // Level names ignore case. Nullopt when any directive is malformed or there is none.
    static std::optional<LogLevelFilter> parse(std::string_view directives);
    // The filter of the setting's text, or the fallback filter when the text cannot be parsed.
    static LogLevelFilter from_setting(std::string_view text);

    bool enabled(core::LogLevel level, std::string_view target) const;
    // True when some target lets this level through: the cheap check before an event is built.
    bool may_enable(core::LogLevel level) const;

private:
    struct Directive {
        std::string target;                  // empty: every target
        std::optional<core::LogLevel> most;  // the most verbose level passed; nullopt: off
    };
    std::vector<Directive> directives_;
};

}  // namespace tervane::desktop
