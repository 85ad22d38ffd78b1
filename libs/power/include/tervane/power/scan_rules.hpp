#pragma once
// The rules the tree scans share (duplicates, folder compare, disk usage): what counts as a link,
// what counts as hidden, and the text of a warning.

#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::power {

// A name that begins with ".".
bool is_hidden_name(std::string_view name);

// A symbolic link, or a folder on another device than the scan's root: a mount point below the
// root is never entered, as a Windows mount point is not.
bool counts_as_link(const ops::ItemInfo& info, dev_t root_device);

// "<path>: <user message>".
std::string scan_warning(std::string_view path, const core::TervaneError& error);

// A file's modification time in whole milliseconds; 0 before 1970.
std::int64_t modified_ms(const ops::ItemInfo& info);

// Full Unicode lower-case form, for the name and path orders of the scans.
std::string order_key(std::string_view text);

}  // namespace tervane::power
