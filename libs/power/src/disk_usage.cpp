/*
 * Measures how much space a folder tree takes and returns it as a tree of nodes with sizes and
 * counts. scan_disk_usage checks the root, then walks down from it recursively on one Scan, whose
 * report, entry count and set of inodes are shared by the whole recursion. Folders are read and
 * sorted ahead of the walk through FolderPrefetch, so the counting itself stays in one thread and
 * in name order. Each folder adds up its subfolders on the way back and keeps only its largest
 * children.
 */
#include "tervane/power/disk_usage.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_set>
#include <utility>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/ops/folder_prefetch.hpp"
#include "tervane/power/rename_text.hpp"
#include "tervane/power/scan_rules.hpp"

namespace tervane::core::json {
template struct Codec<power::DiskUsageRequest>;
template struct Codec<power::DiskUsageNode>;
template struct Codec<power::DiskUsageReport>;
}  // namespace tervane::core::json

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

// Adds without wrapping: max - a cannot overflow, while a test on a + b would come too late. With
// a two below the maximum and b = 5, 5 > 2 holds and the maximum is returned.
std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// One folder's entries in the scan's order, with each file's node already made: read on the
// prefetch threads, so that the walk itself only counts and moves.
struct ListedFolder {
    // When set, the listing failed and both vectors are empty.
    std::optional<ops::FsError> error;
    std::vector<ops::FolderEntry> entries;  // by the lower-case form of the name (stable)
    std::vector<DiskUsageNode> files;       // for each entry: its node when it is a file
};

ListedFolder list_in_name_order(ops::FileSystem& file_system, const fs::path& path, dev_t device) {
    ListedFolder listed;
    auto read = file_system.read_folder(path);
    if (!read) {
        listed.error = std::move(read).error();
        return listed;
    }
    auto entries = std::move(read).value();
    // Each key is made once and sorted with its index, not remade in every comparison. The sort
    // looks at keys alone, so README and readme keep the order read_folder gave them.
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) order.emplace_back(order_key(entries[i].name), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A file's path is built as text: only folders are read through a path.
    const std::string text = core::utf8_lossy(path.native());
    const std::string prefix = text.ends_with('/') ? text : text + '/';
    listed.entries.reserve(entries.size());
    listed.files.resize(entries.size());
    for (const auto& [key, index] : order) {
        ops::FolderEntry& entry = entries[index];
        // Whatever is neither a folder nor counted as a link gets a node, so a FIFO counts as a
        // file too. The other slots keep an empty node, which the walk does not read.
        if (entry.info.type != ops::ItemType::folder && !counts_as_link(entry.info, device)) {
            std::string name = core::utf8_lossy(entry.name);
            std::string child_text = prefix + name;
            // entries.size() is the slot this entry takes at the push_back below, which keeps
            // files[i] and entries[i] in step. The name is set before child_text is moved away,
            // since braced initialisers run in order.
            listed.files[listed.entries.size()] = DiskUsageNode{
                .name = entry.name.empty() ? child_text : std::move(name),
                .path = std::move(child_text),
                .kind = "file",
                .size = entry.info.size,
                .file_count = 1,
            };
        }
        listed.entries.push_back(std::move(entry));
    }
    return listed;
}

struct FileKeyHash {
    // Multiplying by an odd constant modulo 2^64 sends different inodes to different products, so
    // files on one device stay distinct up to the final hash.
    std::size_t operator()(const std::pair<dev_t, ino_t>& key) const noexcept {
        return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(key.second) * 0x9E3779B97F4A7C15ULL ^
                                          static_cast<std::uint64_t>(key.first));
    }
};

// The first kMaxUsageChildren children, largest first; among equal sizes in the order they came
// (name order), as a stable sort of the nodes themselves would leave them.
std::vector<DiskUsageNode> largest_first(std::vector<DiskUsageNode> children) {
    // Indexes are sorted in place of nodes, because a node carries its whole subtree. Nodes are
    // moved out only after the sort, whose comparisons still read their sizes.
    std::vector<std::size_t> order(children.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return children[a].size > children[b].size; });
    std::vector<DiskUsageNode> kept;
    kept.reserve(std::min(children.size(), kMaxUsageChildren));
    for (std::size_t i = 0; i < order.size() && i < kMaxUsageChildren; ++i)
        kept.push_back(std::move(children[order[i]]));
    return kept;
}

struct Scan {
    core::FolderPrefetch<ListedFolder>& folders;
    std::uint64_t max_entries;
    std::uint32_t max_depth;
    bool include_hidden;
    dev_t device;
    // Files and folders taken into the totals so far over the whole scan. The root, hidden entries
    // left out, links and repeated names of an inode do not count.
    std::uint64_t recorded = 0;
    // Set only when an entry was still waiting at the limit: a flat folder of three files under a
    // limit of three ends with it false.
    bool limit_reached = false;
    DiskUsageReport report;
    std::unordered_set<std::pair<dev_t, ino_t>, FileKeyHash> files_seen;

    // The subfolders the scan enters, in the order it enters them.
    std::vector<fs::path> subfolders_to_measure(const std::vector<ops::FolderEntry>& entries,
                                                const fs::path& path) const {
        std::vector<fs::path> subfolders;
        for (const ops::FolderEntry& entry : entries) {
            // These tests have to match the ones in folder(), or the prefetch reads folders the
            // walk never takes.
            if (entry.info.type != ops::ItemType::folder || counts_as_link(entry.info, device)) continue;
            if (include_hidden || !is_hidden_name(entry.name)) subfolders.push_back(path / entry.name);
        }
        return subfolders;
    }

    DiskUsageNode folder(const fs::path& path, std::uint32_t depth) {
        const std::string text = core::utf8_lossy(path.native());
        DiskUsageNode node{.name = last_component(text), .path = text, .kind = "folder"};
        ListedFolder listed = folders.take(path);
        if (listed.error) {
            // An unreadable folder stays in the result with size zero and a warning, and the scan
            // goes on.
            report.warnings.push_back(scan_warning(text, listed.error->error));
            return node;
        }
        if (depth < max_depth) folders.ahead(subfolders_to_measure(listed.entries, path));
        node.children.reserve(listed.entries.size());
        for (std::size_t i = 0; i < listed.entries.size(); ++i) {
            const ops::FolderEntry& entry = listed.entries[i];
            if (recorded >= max_entries) {
                limit_reached = true;
                node.truncated = true;
                break;
            }
            if (!include_hidden && is_hidden_name(entry.name)) continue;
            if (counts_as_link(entry.info, device)) {
                ++report.symlinks_skipped;
                continue;
            }
            if (entry.info.type == ops::ItemType::folder) {
                ++recorded;
                ++node.folder_count;
                // With max_depth 1 the root's subfolders are opened, but folders inside those are
                // only counted: they get no node and mark their parent truncated.
                if (depth >= max_depth) {
                    node.truncated = true;
                    continue;
                }
                DiskUsageNode sub = folder(path / entry.name, depth + 1);
                node.size = add_saturating(node.size, sub.size);
                node.file_count += sub.file_count;
                node.folder_count += sub.folder_count;
                node.truncated = node.truncated || sub.truncated;
                node.children.push_back(std::move(sub));
                continue;
            }
            // Only the first name of a file with several counts; the bytes are stored once.
            if (!files_seen.insert({entry.info.device, entry.info.inode}).second) {
                // files_seen spans the whole scan, so the name met first gets the bytes and later
                // ones add neither size nor count, even in another folder.
                ++report.hardlinks_deduped;
                continue;
            }
            ++recorded;
            node.size = add_saturating(node.size, entry.info.size);
            ++node.file_count;
            node.children.push_back(std::move(listed.files[i]));
        }
        // Tested before the cut, since afterwards the list never exceeds the limit. The dropped
        // children stay in the totals.
        if (node.children.size() > kMaxUsageChildren) node.truncated = true;
        node.children = largest_first(std::move(node.children));
        return node;
    }
};

// With a ceiling of 32, both 0 and 50 give 32, and 5 stays 5. The result for max_depth therefore
// fits the cast to 32 bits.
std::uint64_t normalised(std::uint64_t value, std::uint64_t ceiling) {
    return value == 0 || value >= ceiling ? ceiling : value;
}

}  // namespace

core::Result<DiskUsageReport> scan_disk_usage(ops::FileSystem& file_system, const DiskUsageRequest& request) {
    const std::string root(core::trim_blanks(request.root));
    if (root.empty()) return core::fail(ErrorCode::InvalidInput, "Choose a folder to analyze disk usage.");
    auto info = file_system.metadata(root);
    if (!info) return core::fail(std::move(info).error().error);
    if (info->type != ops::ItemType::folder)
        return core::fail(ErrorCode::InvalidInput, "Disk usage analysis requires a folder.");
    core::FolderPrefetch<ListedFolder> folders([&file_system, device = info->device](const fs::path& path) {
        return list_in_name_order(file_system, path, device);
    });
    Scan scan{folders,
              normalised(request.max_entries, 200000),
              static_cast<std::uint32_t>(normalised(request.max_depth, 32)),
              request.include_hidden,
              info->device,
              0,
              false,
              {},
              {}};
    DiskUsageNode node = scan.folder(root, 0);
    if (scan.limit_reached) node.truncated = true;
    DiskUsageReport report = std::move(scan.report);
    // The totals are copied before the node is moved into the report.
    report.total_size = node.size;
    report.total_files = node.file_count;
    report.total_folders = node.folder_count;
    report.truncated = node.truncated;
    report.root = std::move(node);
    return report;
}

}  // namespace tervane::power
