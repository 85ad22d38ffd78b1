#pragma once
// The folder icon every program reading desktop.ini sees: apply_desktop_ini_icon sets the
// IconResource entry of the folder's desktop.ini, remove_desktop_ini_icon drops it. Only the
// icon lines change; the file is replaced through a temporary sibling, so a failed write leaves
// it as it was.

#include <string>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

// desktop.ini files are read up to this size.
inline constexpr std::size_t kDesktopIniMaxBytes = 1024 * 1024;

core::Result<void> apply_desktop_ini_icon_with(const std::string& folder, const std::string& icon_path,
                                               core::FileWriter& writer);
core::Result<void> remove_desktop_ini_icon_with(const std::string& folder, core::FileWriter& writer);

// The command rows' handlers, over the real file system.
core::Result<void> apply_desktop_ini_icon(const std::string& folder, const std::string& icon_path);
core::Result<void> remove_desktop_ini_icon(const std::string& folder);

}  // namespace tervane::desktop
