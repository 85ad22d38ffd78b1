#pragma once
// The listing of the user's Trash: every entry of every Trash folder, newest first. It never
// fails: what cannot be read gives fewer entries or entries with an `error`.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "tervane/ops/trash_item.hpp"
#include "tervane/ops/trash_location.hpp"

namespace tervane::ops {

// Trashed folders are read this many levels below themselves (49 levels in all), so a deep or
// looping tree cannot stall the listing.
inline constexpr std::uint32_t kTrashedFolderDepth = 48;

// Bytes of the files inside, saturating; links count 0 and are never followed, and a folder
// that cannot be read counts nothing.
std::uint64_t trashed_folder_size(FileSystem& file_system, const std::filesystem::path& folder);

// The entry of info/`info_name` (which ends in ".trashinfo") and its data item files/NAME; the
// deletion time is read at the clock's local offset.
TrashItem read_trash_entry(FileSystem& file_system, const TrashDirectory& trash, std::string_view info_name,
                           const core::Clock& clock);

std::vector<TrashItem> list_recycle_bin(const TrashContext& context);

}  // namespace tervane::ops
