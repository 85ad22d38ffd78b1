#pragma once
// Which `updates.repository` values name a release source: empty (none configured) or owner/name.

#include <string_view>

namespace tervane::desktop {

inline constexpr std::size_t kRepositoryMaxBytes = 120;
inline constexpr std::size_t kRepositoryPartMaxChars = 60;

// True when the text is blank, or is exactly "owner/name" with no surrounding white space, at most
// 120 bytes, each part 1 to 60 ASCII letters, digits, '.', '_' or '-' and neither "." nor "..".
bool is_valid_update_repository(std::string_view repository);

}  // namespace tervane::desktop
