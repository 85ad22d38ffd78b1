#pragma once
// The text steps of resolving typed input: "shell:" aliases, the location words, environment
// references and the URL form of archive locations. Pure functions of the text and environment.

#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/environment.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kShellPrefix = "shell:";
inline constexpr std::string_view kArchiveUriPrefix = "tervane://archive/";

// The word an alias stands for ("home", "desktop", "documents", "downloads", "computer",
// "network"), from the already lower-cased name after "shell:"; none for an unknown alias.
std::optional<std::string_view> resolve_shell_alias(std::string_view lowered_name);

enum class LocationWord { home, computer, network, standard_folder };

// What a whole trimmed text means when it is one of the location words (ASCII case ignored).
std::optional<LocationWord> location_word(std::string_view text);

// %NAME%, ${NAME} and $NAME replaced by the variable's value when the name is one the address
// bar may expand and the value is set, valid UTF-8 and not empty; everything else kept.
std::string expand_env_refs(std::string_view text, const core::Environment& environment);

// The archive location string of "tervane://archive/<percent-encoded>" text: none when the
// text lacks the prefix (compared exactly), is badly encoded or does not decode to UTF-8.
struct LocationUri {
    bool is_archive_uri = false;
    std::optional<std::string> decoded;  // absent when the URI is not valid
};
LocationUri parse_location_uri(std::string_view text);

}  // namespace tervane::desktop
