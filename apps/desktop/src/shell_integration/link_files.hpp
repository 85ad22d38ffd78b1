#pragma once
// Reading, following and writing links: symbolic links, desktop-entry links (.desktop),
// Internet shortcuts (.url) and Windows shortcuts (.lnk, read and written as bytes).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/link_info.hpp"

namespace tervane::desktop {

// A .lnk, .url or .desktop file longer than this is no shortcut and is not read: the largest
// real ones hold a few kilobytes.
inline constexpr std::size_t kMaxLinkFileBytes = 64 * 1024;
// A target longer than the longest path the system resolves can never be opened; its text is
// cut to this in the answer and the link reported broken.
inline constexpr std::size_t kMaxLinkTargetBytes = 4096;
inline constexpr std::string_view kLinkTargetTooLong = "The shortcut target is too long.";
inline constexpr std::string_view kNotAWebAddress = "The internet shortcut's address is not a web address.";

struct LinkPathTarget {
    std::string path;
};
struct LinkUrlTarget {
    std::string url;
};
struct LinkMissingTarget {};

// What one link file says, before its target is looked at.
struct LinkReading {
    std::optional<std::string> detail;
    core::LinkKind kind = core::LinkKind::lnk;
    std::variant<LinkPathTarget, LinkUrlTarget, LinkMissingTarget> target;
};

// A new target that passed the checks: an existing path, or an http(s) address.
using ShortcutTarget = std::variant<LinkPathTarget, LinkUrlTarget>;

// None when the item is not a link (a folder, an ordinary file, a .desktop file that is not
// Type=Link, or an item that cannot be read).
std::optional<LinkReading> read_link_raw(const std::filesystem::path& path);

// Follows links up to 17 deep; a loop, or a longer chain, is reported, never failed.
core::LinkInfo check_link_target(const std::filesystem::path& path, int depth,
                                 std::set<std::filesystem::path>& visited);

// None when the item is not a link.
std::optional<core::LinkInfo> read_link_info(const std::filesystem::path& path);

// NOT_FOUND when nothing is at the path; an item that is not a link answers "unknown".
core::Result<core::LinkInfo> read_link_file(const std::filesystem::path& path);

core::Result<ShortcutTarget> validate_shortcut_target(std::string_view text);

// Writes a Windows shortcut to `target` at `destination`, through replace_link_file.
core::Result<void> write_shortcut_file(const std::string& target, const std::filesystem::path& destination);

// Replaces a link file by a fresh temporary file of its own renamed over it: the old file
// stays whole on any failure, and its permission bits carry over.
core::Result<void> replace_link_file(const std::filesystem::path& destination, std::string_view bytes,
                                     core::FileWriter& writer = core::local_file_writer());

// The name when there is one, else the address's host ("" when it has none).
std::string link_name_or_host(const std::optional<std::string>& name, std::string_view url);

std::string file_name_or_path(const std::filesystem::path& path);

// The content of a link file of at most kMaxLinkFileBytes; none when it cannot be read or is
// longer.
std::optional<std::string> read_link_file_text(const std::filesystem::path& path);

// The text itself (untrimmed) when it has more than blanks.
std::optional<std::string> non_blank_string(const std::optional<std::string>& text);

}  // namespace tervane::desktop
