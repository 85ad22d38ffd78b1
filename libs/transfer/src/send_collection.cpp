/*
 * Turns the selected paths into one flat list of folder and file entries, a byte total, and a map
 * from each file's relative path to its place on disk. collect_send_items takes the selection in
 * order and walk_send_folder descends into folders; both append through add_send_entry to the same
 * Builder, so the entry limit, the taken names and the visited folders span the whole selection. A
 * folder's entry is appended before its contents, so parents precede children. A returned error
 * abandons everything gathered so far.
 */
#include "tervane/transfer/send_collection.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_set>

#include "tervane/core/io_error.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/ops/epoch_time.hpp"

namespace tervane::transfer {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTooMany = "The selection contains too many items to transfer at once.";

struct Builder {
    SendCollection collection;
    std::unordered_set<std::string> used_names;  // lower-cased
    // Shared by all selected paths: a folder reached a second time, say once inside its parent and
    // once selected itself, still gets its own entry there, but its contents are listed only under
    // the first place.
    std::unordered_set<std::string> walked;      // canonical folder paths
};

enum class Kind { folder, file, skipped };

// Only folders and regular files travel: links are never followed, and a FIFO, socket or device
// is never opened.
Kind kind_of(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return Kind::folder;
    if (S_ISREG(info.st_mode)) return Kind::file;
    return Kind::skipped;
}

core::Result<void> add_send_entry(Builder& state, std::string relative_path, const struct stat& info,
                                  const std::optional<std::string>& source) {
    // Folders count as well as files. Checking before the append lets exactly kMaxOfferEntries
    // entries in; one more fails the whole collection instead of cutting it short.
    if (state.collection.entries.size() >= kMaxOfferEntries) return core::fail(core::ErrorCode::InvalidInput, kTooMany);
    const bool is_dir = S_ISDIR(info.st_mode);
    // st_size of a folder describes the directory itself, not what it holds, so it is not
    // reported.
    const std::uint64_t size = is_dir ? 0 : static_cast<std::uint64_t>(info.st_size);
    // Must run before the push_back below moves relative_path away. Device and inode record which
    // file lstat saw, since a path alone could later name a different one.
    if (source) state.collection.sources[relative_path] = SendSource{*source, info.st_dev, info.st_ino};
    state.collection.entries.push_back(
        {std::move(relative_path), is_dir, size, ops::system_time_to_epoch_ms(info.st_mtim)});
    return {};
}

void add_size(Builder& state, const struct stat& info) {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    auto& total = state.collection.total_bytes;
    // Saturates instead of wrapping. The test subtracts from the maximum because total + size
    // could itself overflow: with total at maximum - 10 and size 20, 20 > 10 holds and total
    // becomes the maximum.
    total = size > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                     : total + size;
}

std::string top_level_name(Builder& state, const std::string& name) {
    // The lower-cased form decides whether a name is taken, while the returned name keeps its own
    // case. After "a.txt", a selected "A.txt" fails to insert and goes on to numbering, which
    // starts at 2 because the unnumbered name is the first.
    if (state.used_names.insert(core::to_lower_full(name)).second) return name;
    for (unsigned n = 2; n <= kMaxTopLevelNumber; ++n) {
        std::string candidate = numbered_name(name, n);
        if (state.used_names.insert(core::to_lower_full(candidate)).second) return candidate;
    }
    std::string copy = name + " (copy)";
    state.used_names.insert(core::to_lower_full(copy));
    return copy;
}

struct Child {
    std::string name;   // the bytes the folder holds
    std::string lower;  // of its text form
};

// folder is the path on disk and prefix the matching path in the offer; they can differ, since
// top-level names may be renumbered. The caller has already added the entry for the folder itself,
// so an early return here leaves that entry in place without contents.
core::Result<void> walk_send_folder(Builder& state, const std::string& folder, const std::string& prefix,
                                    unsigned depth) {
    if (depth > kMaxSendDepth) return {};
    std::error_code ignored;
    const fs::path canonical = fs::canonical(folder, ignored);
    // If the canonical path can't be resolved, the path as given serves as the key.
    if (!state.walked.insert(ignored ? folder : canonical.string()).second) return {};

    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing) return core::fail(core::error_from_errno(errno, folder));
    std::vector<Child> children;
    while (const dirent* item = ::readdir(listing.get())) {
        const std::string_view name(item->d_name);
        if (name == "." || name == "..") continue;
        children.push_back({std::string(name), core::to_lower_full(core::utf8_lossy(name))});
    }
    // Closed before the loop below recurses, so one directory handle is open at a time however
    // deep the tree goes.
    listing.reset();
    // Orders names regardless of case; those equal in lower case stay in the order the folder
    // returned them.
    std::stable_sort(children.begin(), children.end(),
                     [](const Child& a, const Child& b) { return a.lower < b.lower; });

    for (const auto& child : children) {
        // Opening the file needs the exact bytes of its name; the text form, which may have lost
        // some, goes only into the relative path.
        const std::string path = folder + "/" + child.name;
        struct stat info{};
        // A child may vanish after the listing was read, so a failed lstat drops just that child.
        // For a path the user selected, the same failure is an error.
        if (::lstat(path.c_str(), &info) != 0) continue;
        const Kind kind = kind_of(info);
        if (kind == Kind::skipped) continue;
        std::string relative = prefix + "/" + core::utf8_lossy(child.name);
        if (kind == Kind::folder) {
            // Passed as a copy because the walk below still needs it as prefix; the file branch
            // can move it.
            TRY_VOID(add_send_entry(state, relative, info, std::nullopt));
            TRY_VOID(walk_send_folder(state, path, relative, depth + 1));
        } else {
            add_size(state, info);
            TRY_VOID(add_send_entry(state, std::move(relative), info, path));
        }
    }
    return {};
}

}  // namespace

core::Result<SendCollection> collect_send_items(const std::vector<std::string>& paths) {
    if (paths.empty()) return core::fail(core::ErrorCode::InvalidInput, "Select at least one file or folder to send.");
    Builder state;
    for (const auto& path : paths) {
        struct stat info{};
        if (::lstat(path.c_str(), &info) != 0) {
            // Saved at once, as later calls may overwrite errno.
            const int error = errno;
            if (error == ENOENT || error == ENOTDIR)
                return core::fail(core::with_location(
                    core::new_tervane_error(core::ErrorCode::NotFound, "One of the selected items no longer exists."),
                    path));
            return core::fail(core::error_from_errno(error, path));
        }
        const Kind kind = kind_of(info);
        if (kind == Kind::skipped) continue;
        // "Photos/" names Photos; "/" names nothing.
        std::string_view trimmed(path);
        while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
        // "/home/a/Photos//" is trimmed to "/home/a/Photos" and gives "Photos". "/" keeps its one
        // slash and has an empty filename, so it is passed over below.
        const std::string name = core::utf8_lossy(fs::path(trimmed).filename().string());
        if (name.empty() || name == "." || name == "..") continue;
        const std::string top = top_level_name(state, name);
        if (kind == Kind::folder) {
            TRY_VOID(add_send_entry(state, top, info, std::nullopt));
            TRY_VOID(walk_send_folder(state, path, top, 0));
        } else {
            add_size(state, info);
            TRY_VOID(add_send_entry(state, top, info, path));
        }
    }
    // Reached when each selected item was skipped or had no usable name. A single empty folder is
    // enough to pass, since it has an entry.
    if (state.collection.entries.empty())
        return core::fail(core::ErrorCode::InvalidInput, "No files or folders were found to send.");
    // A member of a local is not moved implicitly; without std::move the whole collection would be
    // copied.
    return std::move(state.collection);
}

}  // namespace tervane::transfer
