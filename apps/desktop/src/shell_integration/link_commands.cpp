/*
 * Reads, creates, retargets and opens shortcuts, and lists a folder's items as possible targets.
 * Creating and retargeting both validate the target text into a path or a web address, let that
 * choice and the link's kind decide what is written, and then read the link back, so the answer
 * describes what is on disk. Opening goes by what that same reader reports. Failures travel as
 * results that mostly carry the path concerned.
 */
#include "shell_integration/link_commands.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "shell_integration/link_files.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/file_names.hpp"
#include "tervane/core/file_uri.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/links.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;
using core::LinkInfo;

// Counts the entries kept, not those read: the dot entries and items that cannot be examined do
// not use it up.
constexpr std::size_t kMaxTargets = 500;

core::TervaneError located(core::TervaneError error, std::string_view path) {
    return core::with_location(std::move(error), path);
}

core::Unexpected<core::TervaneError> not_a_folder(std::string_view message, std::string_view path) {
    return core::fail(located(core::new_tervane_error(ErrorCode::NotADirectory, message), path));
}

core::Unexpected<core::TervaneError> symlink_needs_path() {
    return core::fail(ErrorCode::InvalidInput, "A symbolic link must target a file or folder.");
}

// The folder as a system path when it is one (links followed).
core::Result<fs::path> existing_folder(std::string_view text, std::string_view not_folder_message) {
    auto path = core::to_system_path(text);
    if (!path) return core::fail(path.error());
    struct stat status{};
    if (::stat(path->c_str(), &status) != 0) return core::fail(core::error_from_errno(errno, text));
    if (!S_ISDIR(status.st_mode)) return not_a_folder(not_folder_message, text);
    return *path;
}

// Resolves a relative path against the working directory without following links or needing the
// item to exist. A symbolic link's relative text would otherwise be read from the link's own
// folder. If the lookup fails, the text is used as given.
std::string absolute_text(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.string();
}

bool ends_with_ascii_ignore_case(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           core::equals_ascii_ignore_case(text.substr(text.size() - suffix.size()), suffix);
}

// "Notes" becomes "Notes.desktop", while "Notes.DESKTOP" stays as it is.
std::string with_extension(std::string name, std::string_view extension) {
    if (!ends_with_ascii_ignore_case(name, extension)) name += extension;
    return name;
}

// "<stem> - Shortcut<ext>" of the target's file name (the whole text when it has none).
std::string default_link_name(const std::string& target) {
    // For "/data/report.pdf" this gives "report - Shortcut.pdf".
    const std::string leaf = file_name_or_path(fs::path(target));
    const auto [stem, extension] = core::split_name_extension(core::trim_blanks(leaf));
    return stem + " - Shortcut" + extension;
}

// Writes a new file that must not exist yet.
core::Result<void> write_new_file(const fs::path& destination, std::string_view bytes) {
    // O_EXCL makes the open fail if something has taken the name since it was chosen, even a
    // dangling link.
    core::UniqueFd file(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!file.valid()) return core::fail(core::error_from_errno(errno, destination.string()));
    for (std::size_t written = 0; written < bytes.size();) {
        // A write may take only part of the bytes, so the loop goes on from what was written, and
        // an interrupted call is simply repeated.
        const ssize_t n = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved first because unlink may change it. The partly written file is
            // removed so that a failure leaves no broken link behind.
            const int error = errno;
            ::unlink(destination.c_str());
            return core::fail(core::error_from_errno(error, destination.string()));
        }
        written += static_cast<std::size_t>(n);
    }
    return {};
}

core::Result<fs::path> create_symbolic_link(const fs::path& folder, const std::string& target,
                                            const std::optional<std::string>& name) {
    // A name that fails validation falls back to the automatic one here, whereas
    // create_desktop_link refuses it.
    const auto valid = name ? core::validate_link_name(*name) : std::nullopt;
    fs::path destination = core::unique_child_path(folder, valid ? *valid : default_link_name(target));
    // symlink never replaces an existing item, so a name taken after unique_child_path chose it
    // ends in an error.
    if (::symlink(target.c_str(), destination.c_str()) != 0) {
        return core::fail(core::error_from_errno(errno, destination.string()));
    }
    return destination;
}

core::Result<fs::path> create_desktop_link(const fs::path& folder, const std::string& url,
                                           const std::optional<std::string>& name) {
    // The label is used in two forms: unchanged as the name inside the entry, and validated as the
    // file name.
    const std::string label = link_name_or_host(non_blank_string(name), url);
    const auto valid = core::validate_link_name(label);
    if (!valid) return core::fail(ErrorCode::InvalidInput, "The shortcut name is not valid.");
    fs::path destination = core::unique_child_path(folder, with_extension(*valid, ".desktop"));
    if (auto written = write_new_file(destination, core::write_desktop_link(label, url)); !written) {
        return core::fail(written.error());
    }
    return destination;
}

// A new link under a free temporary name, renamed over the old one: the old link stays
// until the new one takes its place.
core::Result<void> retarget_symbolic_link(const fs::path& link, const std::string& target) {
    // Only a name already in use leads to another attempt. With process id 4242 and the link
    // "/data/docs", the first try is "/data/docs.tervane-link-4242-0" and the next ends in "-1".
    for (int attempt = 0;; ++attempt) {
        fs::path temporary = link;
        // The suffix extends the link's own name, so the temporary link sits in the same folder
        // and the rename stays within one file system.
        temporary += ".tervane-link-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (::symlink(target.c_str(), temporary.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return core::fail(core::error_from_errno(errno, temporary.string()));
        }
        // rename acts on the link itself and not on what it points to, so the old target is
        // untouched. If it fails, the temporary link is removed and the old one remains.
        if (::rename(temporary.c_str(), link.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            return core::fail(core::error_from_errno(error, link.string()));
        }
        return {};
    }
}

// A web address passes through unchanged. A path is made absolute first, since a file URI has no
// folder to be relative to.
std::string target_url(const ShortcutTarget& target) {
    if (const auto* url = std::get_if<LinkUrlTarget>(&target)) return url->url;
    return core::path_to_file_uri(absolute_text(std::get<LinkPathTarget>(target).path));
}

// Retargeting rewrites the whole desktop file, so the name shown to the user is taken from the old
// contents first. Without a readable entry that has a name, the file name's stem serves.
std::string desktop_link_name(const fs::path& path) {
    auto text = read_link_file_text(path);
    if (text) {
        if (auto entry = core::parse_desktop_entry(*text); entry && entry->name) return *entry->name;
    }
    return core::split_name_extension(file_name_or_path(path)).first;
}

// The existing link's kind decides the format, so retargeting never turns one kind into another. A
// target that the kind cannot hold is refused before anything is written.
core::Result<void> write_new_target(const fs::path& path, const LinkInfo& link, const ShortcutTarget& target) {
    const auto* path_target = std::get_if<LinkPathTarget>(&target);
    switch (link.kind) {
        case core::LinkKind::lnk:
            if (!path_target) {
                return core::fail(ErrorCode::InvalidInput, "Windows .lnk shortcuts must target a file or folder.");
            }
            return write_shortcut_file(absolute_text(path_target->path), path);
        case core::LinkKind::url:
            // Written only as it is read back: never a local address.
            if (path_target) return core::fail(ErrorCode::InvalidInput, kNotAWebAddress);
            return replace_link_file(path, core::write_internet_shortcut(target_url(target)));
        case core::LinkKind::desktop:
            // This kind takes both sorts of target: a path is stored as a file URI, an address as
            // it is.
            return replace_link_file(path, core::write_desktop_link(desktop_link_name(path), target_url(target)));
        case core::LinkKind::symlink:
            if (!path_target) return symlink_needs_path();
            return retarget_symbolic_link(path, absolute_text(path_target->path));
        case core::LinkKind::count: break;
    }
    return core::fail(ErrorCode::InvalidInput, "The item is not a shortcut.");
}

}  // namespace

core::Result<std::vector<LinkTargetEntry>> list_link_targets(const std::string& directory) {
    const std::string_view trimmed = core::trim_blanks(directory);
    auto folder = existing_folder(trimmed, "Not a folder.");
    if (!folder) return core::fail(folder.error());
    // The stream is closed on every way out. unique_ptr does not call closedir when opendir
    // returned null.
    std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(folder->c_str()), ::closedir);
    if (!stream) return core::fail(core::error_from_errno(errno, trimmed));
    std::vector<LinkTargetEntry> entries;
    while (entries.size() < kMaxTargets) {
        const dirent* entry = ::readdir(stream.get());
        if (entry == nullptr) break;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        const fs::path path = *folder / entry->d_name;
        struct stat status{};
        // stat follows links, so a link to a folder is listed as a folder, and a dangling link is
        // left out.
        if (::stat(path.c_str(), &status) != 0) continue;
        entries.push_back({std::string(name), path.string(), S_ISDIR(status.st_mode) ? "folder" : "file"});
    }
    // Sorting comes after the limit, so a larger folder yields the first 500 usable items in the
    // order readdir gave them, then sorted. A file "b.txt", a file "Alpha" and a folder "zoo" come
    // out as zoo, Alpha, b.txt.
    std::ranges::stable_sort(entries, [](const LinkTargetEntry& a, const LinkTargetEntry& b) {
        if (a.kind != b.kind) return a.kind == "folder";
        return core::to_lower_full(a.name) < core::to_lower_full(b.name);
    });
    return entries;
}

core::Result<LinkInfo> resolve_link(const std::string& path) { return read_link_file(path); }

core::Result<LinkInfo> create_link(const CreateLinkRequest& request) {
    const std::string_view directory = core::trim_blanks(request.directory);
    auto folder = existing_folder(directory, "The destination is not a folder.");
    if (!folder) return core::fail(folder.error());
    auto target = validate_shortcut_target(request.target);
    if (!target) return core::fail(target.error());
    const bool symlink_mode = request.mode == "symlink";
    core::Result<fs::path> created = fs::path();
    // A path becomes a symbolic link whatever the mode says. The mode matters only for an address,
    // where "symlink" is refused because such a link needs a path.
    if (const auto* path = std::get_if<LinkPathTarget>(&*target)) {
        created = create_symbolic_link(*folder, absolute_text(path->path), request.name);
    } else if (symlink_mode) {
        return symlink_needs_path();
    } else {
        created = create_desktop_link(*folder, std::get<LinkUrlTarget>(*target).url, request.name);
    }
    if (!created) return core::fail(created.error());
    return read_link_file(*created);
}

// The link is read before the target is validated, so a problem with the link is reported first.
// The target may be a path or an address, as long as the link's kind can hold it.
core::Result<LinkInfo> update_link_target(const std::string& path, const std::string& target) {
    auto link = read_link_file(path);
    if (!link) return link;
    // An ordinary file or folder is never written over.
    if (link->target_kind == "unknown") return core::fail(ErrorCode::InvalidInput, "The item is not a shortcut.");
    auto valid = validate_shortcut_target(target);
    if (!valid) return core::fail(valid.error());
    if (auto written = write_new_target(path, *link, *valid); !written) return core::fail(written.error());
    return read_link_file(path);
}

// The tests run from the most specific reason to the most general, so a loop or an address that is
// not a web one gets its own message even if the link is also marked broken. On success the link's
// information is returned as it was read before opening.
core::Result<LinkInfo> open_link_target(platform::PlatformBridge& platform, const std::string& path) {
    auto link = read_link_file(path);
    if (!link) return link;
    if (link->loop_detected) return core::fail(ErrorCode::LinkLoop, "The shortcut points to itself.");
    if (link->kind == core::LinkKind::url && link->detail == kNotAWebAddress)
        return core::fail(ErrorCode::InvalidInput, kNotAWebAddress);
    if (link->broken) return core::fail(ErrorCode::LinkBroken, "The shortcut target no longer exists.");
    // The optional check does not follow `target` through the result's ->; each use is after its test.
    // NOLINTBEGIN(bugprone-unchecked-optional-access)
    if (link->target_kind == "file" || link->target_kind == "folder") {
        if (!link->target) return core::fail(ErrorCode::NotFound, "The shortcut target is missing.");
        if (auto opened = platform.open_item(*link->target); !opened) return core::fail(opened.error());
        return link;
    }
    if (link->target_kind == "url") {
        // The address is tested again just before it is handed to the platform, because a link
        // file can hold other schemes. Only http and https go on to open_url.
        if (!link->target || !core::is_web_url(*link->target)) {
            return core::fail(ErrorCode::InvalidInput, "Only HTTP(S) URL shortcuts can be opened.");
        }
        if (auto opened = platform.open_url(*link->target); !opened) return core::fail(opened.error());
        return link;
    }
    // NOLINTEND(bugprone-unchecked-optional-access)
    return core::fail(ErrorCode::LinkBroken, "The shortcut target cannot be opened.");
}

}  // namespace tervane::desktop

namespace tervane::core::json {
// The header declares these codecs extern, so they are instantiated here for the whole program.
template struct Codec<desktop::CreateLinkRequest>;
template struct Codec<desktop::LinkTargetEntry>;
}  // namespace tervane::core::json
