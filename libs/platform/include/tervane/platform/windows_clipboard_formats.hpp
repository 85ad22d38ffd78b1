#pragma once
// The Windows clipboard's file list (a DROPFILES block) and its "Preferred DropEffect", as
// bytes, for lists exchanged with Windows programs.

#include <string>
#include <string_view>
#include <vector>

namespace tervane::platform {

// The 20-byte header (list at 20, point 0,0, not client, wide), each path in UTF-16 with a
// zero unit, then one more zero unit.
std::string dropfiles_block(const std::vector<std::string>& paths);

// The paths of a block: none when it is shorter than its header or its list starts at or past
// its end. Wide names up to the first empty one (a name not closed by a zero unit is dropped);
// ANSI names split at zero bytes, empty pieces skipped, ill-formed UTF-8 replaced by U+FFFD.
std::vector<std::string> dropfiles_paths(std::string_view block);

// Four little-endian bytes: 2 (move) for a cut, 1 (copy) otherwise.
std::string preferred_drop_effect(bool cut);

// A cut when there are four bytes and the first has the move bit set and the copy bit clear.
bool drop_effect_is_cut(std::string_view bytes);

}  // namespace tervane::platform
