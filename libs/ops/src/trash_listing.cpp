/*
 * Lists trashed items by pairing each metadata file under "info" with the data of the same name
 * under "files". list_recycle_bin walks the existing Trash directories, and read_trash_entry
 * builds one TrashItem per metadata file. Unusable metadata or missing data becomes the item's
 * error text instead of dropping it from the list. The code here only reads the disk.
 */
#include "tervane/ops/trash_listing.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/ops/path_safety.hpp"
#include "tervane/ops/trash_info.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInfoSuffix = ".trashinfo";
constexpr std::string_view kFallbackName = "item";
constexpr std::string_view kUnreadable = "Metadata is unreadable: ";
constexpr std::string_view kNoOriginalPath = "Recycle Bin metadata has no original path.";
constexpr std::string_view kUnusablePath = "Recycle Bin metadata has an unusable original path.";
constexpr std::string_view kDataUnavailable = "Recycle Bin data is unavailable: ";

void add_saturating(std::uint64_t& total, std::uint64_t size) {
    // The room left is compared first, because total + size could wrap around to a small number.
    total = size > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                     : total + size;
}

std::string system_text(const core::TervaneError& error) { return error.detail.value_or(error.message); }

// A location is usable when it cannot climb out of where it claims to lie: no "." or ".."
// component, absolute in the home Trash, and inside the top folder in a mount's Trash.
std::optional<std::string> original_location(const TrashDirectory& trash, const std::string& decoded) {
    for (std::string_view rest = decoded; !rest.empty();) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // This looks at the raw text, before it is normalized. "a/../b" is refused at its second
        // part, while "a..b" passes because whole components are compared.
        if (part == "." || part == "..") return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    const bool absolute = decoded.starts_with('/');
    if (!trash.topdir) {
        if (!absolute) return std::nullopt;
        return core::normalize_path_text(decoded, core::PathDialect::posix);
    }
    const std::string topdir = trash.topdir->string();
    // A relative location counts from the top folder: "docs/a" in the Trash of /mnt/usb means
    // /mnt/usb/docs/a.
    if (!absolute) return core::normalize_path_text(topdir + "/" + decoded, core::PathDialect::posix);
    if (!key_path_within(decoded, topdir, core::PathDialect::posix)) return std::nullopt;
    return core::normalize_path_text(decoded, core::PathDialect::posix);
}

// Entries whose metadata gives no usable time or place.
TrashItem error_entry(FileSystem& file_system, TrashItem item, std::string_view error) {
    // The data path is kept only if something is there, so an entry with bad metadata can still
    // have its data deleted.
    if (item.data_path && !file_system.metadata(*item.data_path)) item.data_path.reset();
    item.error = std::string(error);
    return item;
}

}  // namespace

// Adds up sizes with an explicit stack instead of recursion. Links are not followed or counted,
// and folders that cannot be read or lie deeper than kTrashedFolderDepth add nothing, so the total
// can be lower than the real size.
std::uint64_t trashed_folder_size(FileSystem& file_system, const fs::path& folder) {
    std::uint64_t total = 0;
    std::vector<std::pair<fs::path, std::uint32_t>> stack{{folder, 0}};
    while (!stack.empty()) {
        // The pair is moved out before the pop, since the loop below pushes onto the same vector
        // and may reallocate it.
        auto [at, depth] = std::move(stack.back());
        stack.pop_back();
        if (depth > kTrashedFolderDepth) continue;
        const auto entries = file_system.read_folder(at);
        if (!entries) continue;
        for (const auto& entry : *entries) {
            if (entry.info.type == ItemType::folder)
                stack.emplace_back(at / entry.name, depth + 1);
            else if (entry.info.type != ItemType::link)
                add_saturating(total, entry.info.size);
        }
    }
    return total;
}

// Fills the item in stages, and each early return keeps what is known so far. The id, name and
// data path come from the metadata file's name, so even an unreadable entry can be shown and
// found.
TrashItem read_trash_entry(FileSystem& file_system, const TrashDirectory& trash, std::string_view info_name,
                           const core::Clock& clock) {
    const fs::path info_path = trash.path / "info" / info_name;
    // "photo.txt.trashinfo" gives "photo.txt". The min keeps the subtraction from wrapping for a
    // name shorter than the suffix.
    const std::string data_name(info_name.substr(0, info_name.size() - std::min(info_name.size(), kInfoSuffix.size())));
    TrashItem item;
    item.id = info_path.string();
    item.name = data_name.empty() ? std::string(kFallbackName) : data_name;
    item.kind = "file";
    item.data_path = trash.path / "files" / data_name;
    item.metadata_path = info_path;

    auto text = core::read_regular_file(info_path);
    if (!text) return error_entry(file_system, std::move(item), std::string(kUnreadable) + system_text(text.error()));
    const TrashInfo info = parse_trash_info(*text);
    if (!info.path) return error_entry(file_system, std::move(item), kNoOriginalPath);
    const auto decoded = decode_trash_path(*info.path);
    const auto original = decoded ? original_location(trash, *decoded) : std::nullopt;
    if (!original) return error_entry(file_system, std::move(item), kUnusablePath);

    item.original_path = *original;
    // A missing or malformed date is no error: the time becomes 0, which sorts after the later
    // dates.
    item.deleted_ms = info.deletion_date ? parse_deletion_date(*info.deletion_date, clock).value_or(0) : 0;
    // The name inside the Trash may differ from the original one, so the last part of the original
    // path is preferred for display.
    if (const std::string last = fs::path(*original).filename().string(); !last.empty()) item.name = last;

    const auto data = file_system.metadata(*item.data_path);
    if (!data) {
        // Unlike in error_entry, data_path stays set here although nothing was found, so code that
        // uses it has to check first, as present_data does.
        item.error = std::string(kDataUnavailable) + system_text(core::error_from_errno(data.error().number));
        return item;
    }
    if (data->type == ItemType::folder) {
        item.kind = "folder";
        item.size = trashed_folder_size(file_system, *item.data_path);
    } else if (data->type != ItemType::link) {
        item.size = data->size;
    }
    return item;
}

std::vector<TrashItem> list_recycle_bin(const TrashContext& context) {
    std::vector<TrashItem> items;
    FileSystem& file_system = *context.file_system;
    for (const TrashDirectory& trash : existing_trash_directories(context)) {
        const auto names = file_system.list(trash.path / "info");
        if (!names) continue;
        for (const std::string& name : *names)
            if (name.size() > kInfoSuffix.size() && name.ends_with(kInfoSuffix))
                items.push_back(read_trash_entry(file_system, trash, name, *context.clock));
    }
    // Newest first. The id breaks ties, so items deleted in the same second keep the same order
    // from one listing to the next.
    std::ranges::sort(items, [](const TrashItem& a, const TrashItem& b) {
        return a.deleted_ms != b.deleted_ms ? a.deleted_ms > b.deleted_ms : a.id < b.id;
    });
    return items;
}

}  // namespace tervane::ops
