/*
 * Turns a link of any of the four kinds into one answer that says what it finally points to.
 * read_link_raw takes one step: it looks at the item itself and returns what the link says,
 * without checking that the target exists. check_link_target builds on that step, places a
 * relative target and calls itself while the target is again a link, with the depth and the set of
 * visited paths passed down to stop loops. A broken link is therefore an ordinary answer with
 * broken set, not a failure. The writing side is separate: a target text is validated, then the
 * bytes of a shortcut replace the destination in one go.
 */
#include "shell_integration/link_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "tervane/core/file_uri.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/links.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/shell_link_format.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::LinkInfo;
using core::LinkKind;

// The last depth still read. The first link is depth 0, so a chain of 17 links is read and the
// next one is reported as a loop.
constexpr int kMaxDepth = 16;

// Describes the item itself: for a symbolic link, the link and not what it points to. None on any
// error, with errno left as lstat set it.
std::optional<struct stat> own_status(const fs::path& path) {
    struct stat status{};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return status;
}

// Describes what the path finally leads to, so a dangling symbolic link gives none here although
// own_status finds it.
std::optional<struct stat> followed_status(const fs::path& path) {
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return status;
}

// ("%windir%\…", which this system cannot expand), names nothing here.
// ("%windir%\\…", which this system cannot expand), names nothing here.
bool is_windows_only_path(std::string_view text) {
    if (text.starts_with("\\\\")) return true;
    // The second percent sign is looked for from index 2, so at least one character must stand
    // between the two: "%a%" matches, "%%" does not.
    if (text.size() > 2 && text.front() == '%' && text.find('%', 2) != std::string_view::npos) return true;
    // A letter and a colon are enough, so "C:" alone matches as well as a full drive path.
    return text.size() >= 2 && core::is_ascii_letter(text[0]) && text[1] == ':';
}

bool is_shortcut_file_name(std::string_view lowered) {
    return lowered.ends_with(".lnk") || lowered.ends_with(".url") || lowered.ends_with(".desktop");
}

// The size comes from lstat, so it means the file's length only when the item is no symbolic link;
// both callers deal with symbolic links first. Exactly 65536 bytes still passes.
bool within_link_file_cap(const struct stat& own) {
    return static_cast<std::uint64_t>(own.st_size) <= kMaxLinkFileBytes;
}

// A file:// address as a path target, else the missing target with the failure text.
LinkReading file_uri_reading(LinkKind kind, const std::string& uri, std::string_view failure) {
    // A path that can be decoded is returned without a look at the disk; whether it exists is
    // settled in check_link_target.
    if (auto path = core::file_uri_to_path(uri)) return {std::nullopt, kind, LinkPathTarget{*path}};
    return {std::string(failure), kind, LinkMissingTarget{}};
}

LinkReading read_shell_link_file(const fs::path& path) {
    auto bytes = read_link_file_text(path);
    // An unreadable file and unparsable bytes end in the same answer. It is a reading with a
    // missing target, not none, so a damaged .lnk still counts as a link and is shown as broken.
    const auto link = bytes ? platform::parse_shell_link(*bytes) : std::nullopt;
    if (!link) return {"The shortcut file could not be read.", LinkKind::lnk, LinkMissingTarget{}};
    // The target is compared by value with the link's relative path, and separators change only on
    // a match: "..\docs\a.txt" becomes "../docs/a.txt". Other targets keep their backslashes,
    // which is_windows_only_path needs to recognise a network path.
    auto target = platform::shell_link_target(*link);
    if (!target) return {"The shortcut has no readable target.", LinkKind::lnk, LinkMissingTarget{}};
    // A relative path goes from the link's own folder; its Windows separators name the same steps here.
    if (target == link->relative_path) std::replace(target->begin(), target->end(), '\\', '/');
    return {std::nullopt, LinkKind::lnk, LinkPathTarget{std::move(*target)}};
}

LinkReading read_internet_shortcut_file(const fs::path& path) {
    constexpr std::string_view failure = "The internet shortcut has no readable URL.";
    auto text = read_link_file_text(path);
    const auto url = text ? core::parse_internet_shortcut(*text) : std::nullopt;
    // A NUL ends the text any opener sees, so such an address can never be opened as written.
    if (!url || url->find('\0') != std::string::npos) return {std::string(failure), LinkKind::url, LinkMissingTarget{}};
    // An internet shortcut names a web page: a file: address found in one is no local target to
    // resolve or open.
    if (core::starts_with_ascii_ignore_case(*url, "file:"))
        return {std::string(kNotAWebAddress), LinkKind::url, LinkMissingTarget{}};
    return {std::nullopt, LinkKind::url, LinkUrlTarget{*url}};
}

std::optional<core::DesktopLink> read_desktop_link(const fs::path& path) {
    // A file that could not be read is parsed as empty text, so the parser alone decides whether
    // there is a link.
    auto text = read_link_file_text(path);
    return core::parse_desktop_entry(text ? *text : std::string());
}

// None and a missing target differ here: none means the file is no link entry and is treated as an
// ordinary file, while an address of an unsupported kind is still a link, only a broken one.
std::optional<LinkReading> read_desktop_file(const fs::path& path) {
    constexpr std::string_view failure = "The desktop link points to an unsupported URL.";
    const auto entry = read_desktop_link(path);
    if (!entry) return std::nullopt;
    if (entry->url.starts_with("file://")) return file_uri_reading(LinkKind::desktop, entry->url, failure);
    if (!core::is_web_url(entry->url)) return LinkReading{std::string(failure), LinkKind::desktop, LinkMissingTarget{}};
    return LinkReading{std::nullopt, LinkKind::desktop, LinkUrlTarget{entry->url}};
}

// The answer before anything is known. Later steps overwrite only what they learn, so an item that
// is no link keeps the kind lnk; target_kind "unknown" is what tells it apart.
LinkInfo base_info(const fs::path& path) {
    LinkInfo info;
    info.path = path.string();
    info.name = file_name_or_path(path);
    info.kind = LinkKind::lnk;
    info.target_kind = "missing";
    info.target_display = "Missing target";
    return info;
}

LinkInfo with_reading(LinkInfo info, const LinkReading& reading) {
    info.kind = reading.kind;
    info.detail = reading.detail;
    info.editable = true;
    return info;
}

// Leaves target_kind at the "missing" set by base_info, but shows the path that was tried in place
// of the general text.
LinkInfo missing_at(LinkInfo info, const std::string& target) {
    info.target = target;
    info.target_display = target;
    info.broken = true;
    return info;
}

// A target text no system call or browser takes: echoed cut, and the link broken.
LinkInfo too_long_at(LinkInfo info, std::string_view target) {
    const std::string cut = core::json::echoed_text(target, kMaxLinkTargetBytes);
    info.target = cut;
    info.target_display = cut;
    info.broken = true;
    info.detail = std::string(kLinkTargetTooLong);
    return info;
}

// Tells whether the target is itself a link to go through. A .lnk or .url above the size cap is
// taken as an ordinary file, so a link to a 70000-byte "a.lnk" answers "file". A .desktop name
// proves nothing, since launchers share it, so that file is parsed.
bool should_follow(const fs::path& resolved, const struct stat& own) {
    if (S_ISLNK(own.st_mode)) return true;
    const std::string name = core::ascii_lower(file_name_or_path(resolved));
    if (name.ends_with(".lnk") || name.ends_with(".url")) return within_link_file_cap(own);
    return name.ends_with(".desktop") && read_desktop_link(resolved).has_value();
}

}  // namespace

std::string file_name_or_path(const fs::path& path) {
    const fs::path name = path.filename();
    // filename() is empty for "/" and for a path with a trailing slash; the whole path is returned
    // then, so a non-empty path never yields an empty name.
    return name.empty() ? path.string() : name.string();
}

std::optional<std::string> non_blank_string(const std::optional<std::string>& text) {
    if (!text || core::trim_blanks(*text).empty()) return std::nullopt;
    return text;
}

std::string link_name_or_host(const std::optional<std::string>& name, std::string_view url) {
    // A name that is present but blank is returned as it is; non_blank_string is what turns such a
    // name into none.
    if (name) return *name;
    while (url.starts_with("https://")) url.remove_prefix(8);
    while (url.starts_with("http://")) url.remove_prefix(7);
    // The host ends at the first of these characters: after the scheme is gone, "host:8080/a"
    // gives "host".
    return std::string(url.substr(0, url.find_first_of("/:?#")));
}

std::optional<std::string> read_link_file_text(const fs::path& path) {
    auto text = core::read_regular_file_within(path, kMaxLinkFileBytes);
    if (!text) return std::nullopt;
    return std::move(*text);
}

std::optional<LinkReading> read_link_raw(const fs::path& path) {
    const auto own = own_status(path);
    if (!own) return std::nullopt;
    // Comes before the name checks, so a symbolic link called "x.lnk" is read as a symbolic link
    // and its target is never parsed as a shortcut here.
    if (S_ISLNK(own->st_mode)) {
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        // The item is known to be a link by now, so a failed read gives a broken link rather than
        // none.
        if (error) return LinkReading{std::nullopt, LinkKind::symlink, LinkMissingTarget{}};
        return LinkReading{std::nullopt, LinkKind::symlink, LinkPathTarget{target.string()}};
    }
    if (S_ISDIR(own->st_mode)) return std::nullopt;
    const std::string name = core::ascii_lower(file_name_or_path(path));
    // Longer than any shortcut: not one, and left unread.
    if (!is_shortcut_file_name(name) || !within_link_file_cap(*own)) return std::nullopt;
    if (name.ends_with(".lnk")) return read_shell_link_file(path);
    if (name.ends_with(".url")) return read_internet_shortcut_file(path);
    return read_desktop_file(path);
}

LinkInfo check_link_target(const fs::path& path, int depth, std::set<fs::path>& visited) {
    LinkInfo info = base_info(path);
    // insert both records the path and tells whether it was there already. Paths are compared as
    // spelled, so a link "/d/a" to "./a" becomes "/d/./a", then "/d/././a", and never repeats; the
    // depth limit is what ends such a loop.
    if (depth > kMaxDepth || !visited.insert(path).second) {
        info.broken = true;
        info.loop_detected = true;
        info.editable = true;
        info.detail = "The shortcut points to itself or forms a loop.";
        return info;
    }
    const auto reading = read_link_raw(path);
    // Nothing is marked broken here: an item that is no link has no target that could be missing.
    if (!reading) {
        info.target_kind = "unknown";
        info.target_display = "Not a shortcut";
        return info;
    }
    info = with_reading(std::move(info), *reading);
    if (std::holds_alternative<LinkMissingTarget>(reading->target)) {
        info.broken = true;
        return info;
    }
    if (const auto* url = std::get_if<LinkUrlTarget>(&reading->target)) {
        if (url->url.size() > kMaxLinkTargetBytes) return too_long_at(std::move(info), url->url);
        info.target_kind = "url";
        info.target = url->url;
        info.target_display = url->url;
        return info;
    }
    const std::string& text = std::get<LinkPathTarget>(reading->target).path;
    // The length is checked before the text reaches any system call, and the address above is held
    // to the same limit.
    if (text.size() > kMaxLinkTargetBytes) return too_long_at(std::move(info), text);
    if (is_windows_only_path(text)) return missing_at(std::move(info), text);
    fs::path resolved(text);
    // A relative target counts from the folder of the link that holds it, not from the first link
    // of the chain: "../x" in "/d/a.lnk" gives "/d/../x". The ".." stays for the system to
    // resolve, because shortening the text could name another place when "d" is a symbolic link.
    if (resolved.is_relative() && path.has_parent_path()) resolved = path.parent_path() / resolved;
    // Looks at the target without following it. A dangling symbolic link is thus found and
    // followed, and the answer names the path that is really absent at the end of the chain.
    const auto own = own_status(resolved);
    if (!own) return missing_at(std::move(info), resolved.string());
    if (should_follow(resolved, *own)) {
        LinkInfo followed = check_link_target(resolved, depth + 1, visited);
        // The end of the chain supplies target, detail and the broken and loop flags, while path,
        // name and kind are those of the link asked about. Each level overwrites them on the way
        // back, so the outermost link wins.
        followed.path = info.path;
        followed.name = info.name;
        followed.kind = info.kind;
        return followed;
    }
    const auto status = followed_status(resolved);
    if (!status) return missing_at(std::move(info), resolved.string());
    // Everything that is not a folder counts as "file", devices and sockets included.
    info.target_kind = S_ISDIR(status->st_mode) ? "folder" : "file";
    info.target = resolved.string();
    info.target_display = resolved.string();
    return info;
}

std::optional<LinkInfo> read_link_info(const fs::path& path) {
    // This first reading only decides between link and no link; check_link_target then reads the
    // item again from the start.
    if (!read_link_raw(path)) return std::nullopt;
    std::set<fs::path> visited;
    return check_link_target(path, 0, visited);
}

core::Result<LinkInfo> read_link_file(const fs::path& path) {
    // The second look lets a dangling symbolic link through: stat fails for it but lstat does not,
    // so it is answered as broken instead of NOT_FOUND.
    if (!followed_status(path) && !own_status(path)) {
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::NotFound, "The shortcut or its target could not be found."),
            path.string()));
    }
    std::set<fs::path> visited;
    return check_link_target(path, 0, visited);
}

core::Result<ShortcutTarget> validate_shortcut_target(std::string_view text) {
    const std::string_view trimmed = core::trim_blanks(text);
    if (trimmed.empty()) return core::fail(core::ErrorCode::InvalidInput, "Choose a shortcut target.");
    if (trimmed.starts_with("http://") || trimmed.starts_with("https://")) {
        if (!core::is_web_url(trimmed)) {
            return core::fail(core::ErrorCode::InvalidInput, "The URL is not a valid http(s) address.");
        }
        return LinkUrlTarget{std::string(trimmed)};
    }
    if (trimmed.find("://") != std::string_view::npos) {
        return core::fail(core::ErrorCode::InvalidInput,
                          "Only file paths and http(s) URLs are supported as shortcut targets.");
    }
    auto path = core::to_system_path(trimmed);
    if (!path) return core::fail(path.error());
    // errno must still be the one stat left, so no other call may come between the two. A symbolic
    // link whose target is gone is refused as well, because stat follows it.
    if (!followed_status(*path)) return core::fail(core::error_from_errno(errno, trimmed));
    // Keeps the trimmed text as typed; the converted path served only for the check.
    return LinkPathTarget{std::string(trimmed)};
}

core::Result<void> write_shortcut_file(const std::string& target, const fs::path& destination) {
    const fs::path target_path(target);
    std::optional<std::string> working_dir;
    // "/a/b.txt" gets the working folder "/a". A bare "b.txt" has no parent, and "/" is its own
    // parent, so both are written without one.
    if (target_path.has_parent_path() && target_path.parent_path() != target_path) {
        working_dir = target_path.parent_path().string();
    }
    return replace_link_file(destination, platform::write_shell_link(target, working_dir));
}

core::Result<void> replace_link_file(const fs::path& destination, std::string_view bytes, core::FileWriter& writer) {
    return core::write_file_atomically(destination, bytes, core::Flush::to_disk, writer);
}

}  // namespace tervane::desktop
