/*
 * Finds files with the same content under a set of roots and reports them in groups, with the
 * bytes that deleting the spare copies would free. find_duplicates passes each root to Search,
 * where walk and count sort the files into by_size, skipping paths already in seen. Only after the
 * last root does group_size compare the files of one size, by the hash of their first 64 KiB and
 * then of the whole, so the costly reads are left to files that still look alike. A root, folder
 * or file that cannot be read becomes a warning.
 */
#include "tervane/power/duplicates.hpp"

#include <stdlib.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/power/checksums.hpp"
#include "tervane/power/scan_rules.hpp"

namespace tervane::core::json {
template struct Codec<power::DuplicateRequest>;
template struct Codec<power::DuplicateFile>;
template struct Codec<power::DuplicateGroup>;
template struct Codec<power::DuplicateReport>;
}  // namespace tervane::core::json

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

// Files alike in their first 64 KiB are read whole; the rest are told apart by that much.
constexpr std::uint64_t kHeadBytes = 64 * 1024;

struct Recorded {
    // The native path, used to open the file; file.path is the text form for the report.
    fs::path path;
    DuplicateFile file;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }  // NOLINT(*-no-malloc): realpath's buffer
};

// The fully resolved path of a root; itself when it cannot be resolved.
std::string canonical_text(const std::string& path) {
    // realpath allocates the buffer itself when given a null one, so it has to go back through
    // free, not delete.
    std::unique_ptr<char, FreeDeleter> resolved(::realpath(path.c_str(), nullptr));
    return resolved ? std::string(resolved.get()) : path;
}

struct Search {
    ops::FileSystem& file_system;
    std::uint64_t min_size;
    bool include_hidden;
    std::uint64_t max_files;
    std::uint32_t max_depth;
    DuplicateReport report;
    // Canonical paths already counted. With roots /a and /a/b, the file /a/b/c is met twice under
    // the same text and counted once.
    std::unordered_set<std::string> seen;
    std::map<std::uint64_t, std::vector<Recorded>> by_size;

    // A file given as a root and below min_size leaves no trace, while one found in a folder still
    // counts as scanned. With min_size 100, a 40-byte file in a folder adds 1 to scanned_files and
    // 40 to scanned_bytes but is not kept for comparison.
    void count(const fs::path& path, const std::string& canonical, const ops::ItemInfo& info, bool root) {
        if (root && info.size < min_size) return;
        if (!seen.insert(canonical).second) return;
        ++report.scanned_files;
        report.scanned_bytes += info.size;
        if (info.size < min_size) return;
        const std::string text = core::utf8_lossy(path.native());
        by_size[info.size].push_back(
            {path,
             DuplicateFile{.path = text,
                           .name = path.has_filename() ? core::utf8_lossy(path.filename().native()) : std::string(),
                           .modified_ms = modified_ms(info)},
             static_cast<std::uint64_t>(info.device), static_cast<std::uint64_t>(info.inode)});
    }

    // Goes depth first with its own stack, so a deep tree does not use up the call stack. Only the
    // root was resolved with realpath; below it the canonical path grows by one name per level,
    // which holds because links are skipped.
    void walk(const fs::path& root, const std::string& canonical_root, dev_t device) {
        struct Pending {
            fs::path path;
            std::string canonical;
            std::uint32_t depth;
        };
        std::vector<Pending> stack{{root, canonical_root, 0}};
        while (!stack.empty() && !report.truncated) {
            // Moved out of the stack, because the push_back below may reallocate it while folder
            // is still in use.
            const Pending folder = std::move(stack.back());
            stack.pop_back();
            auto entries = file_system.read_folder(folder.path);
            if (!entries) {
                report.warnings.push_back(scan_warning(core::utf8_lossy(folder.path.native()), entries.error().error));
                continue;
            }
            for (const auto& entry : *entries) {
                // Tested before each entry, so truncated is set only if something was left to look
                // at. It also ends the outer loop and keeps later folder roots from being walked.
                if (report.scanned_files >= max_files) {
                    report.truncated = true;
                    break;
                }
                if (!include_hidden && is_hidden_name(entry.name)) continue;
                if (counts_as_link(entry.info, device)) {
                    ++report.symlinks_skipped;
                    continue;
                }
                const fs::path path = folder.path / entry.name;
                std::string canonical = folder.canonical + "/" + entry.name;
                if (entry.info.type == ops::ItemType::folder) {
                    // The root has depth 0, so with max_depth 1 its direct subfolders are read and
                    // theirs are not.
                    if (folder.depth < max_depth) stack.push_back({path, std::move(canonical), folder.depth + 1});
                } else if (entry.info.type == ops::ItemType::file) {
                    count(path, canonical, entry.info, false);
                }
            }
        }
    }

    // One size's files: one read per inode, first of their heads, then whole where the heads agree.
    void group_size(std::uint64_t size, std::vector<Recorded>& files) {
        std::vector<std::vector<std::size_t>> inodes;  // indexes into files, per inode
        std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> inode_slot;
        for (std::size_t i = 0; i < files.size(); ++i) {
            // A new inode gets the next free slot, a known one its old slot: files with inodes 7,
            // 9, 7 on one device land in slots 0, 1, 0, giving {0, 2} and {1}.
            auto [it, fresh] = inode_slot.try_emplace({files[i].device, files[i].inode}, inodes.size());
            if (fresh) inodes.emplace_back();
            inodes[it->second].push_back(i);
        }
        // Names of one inode are one copy: deleting one frees nothing.
        if (inodes.size() < 2) return;
        const auto digest_of = [&](std::size_t inode, std::uint64_t limit) -> std::optional<std::string> {
            // Names of one inode share their content, so hashing the first is enough. If that read
            // fails, the inode drops out with all its names.
            const Recorded& first = files[inodes[inode].front()];
            auto digest = sha256_file_hex(file_system, first.path, limit);
            if (!digest) {
                report.warnings.push_back(scan_warning(first.file.path, digest.error()));
                return std::nullopt;
            }
            return std::move(*digest);
        };
        std::map<std::string, std::vector<std::size_t>> by_head;
        std::vector<std::string> order;
        for (std::size_t inode = 0; inode < inodes.size(); ++inode) {
            auto head = digest_of(inode, kHeadBytes);
            if (!head) continue;
            ++report.hashed_files;
            if (!by_head.contains(*head)) order.push_back(*head);
            by_head[*head].push_back(inode);
        }
        std::map<std::string, std::vector<std::size_t>> by_hash;
        std::vector<std::string> hash_order;
        for (const auto& head : order) {
            const auto& alike = by_head[head];
            if (alike.size() < 2) continue;
            for (const std::size_t inode : alike) {
                // A file of up to 64 KiB was already hashed whole, so its head digest serves as
                // the full one. A 1 MiB file is read again, and only when another inode has the
                // same head.
                auto full = size <= kHeadBytes ? std::optional<std::string>(head) : digest_of(inode, UINT64_MAX);
                if (!full) continue;
                if (!by_hash.contains(*full)) hash_order.push_back(*full);
                by_hash[*full].push_back(inode);
            }
        }
        for (const auto& hash : hash_order) {
            const auto& copies = by_hash[hash];
            if (copies.size() < 2) continue;
            DuplicateGroup group{.size = size, .sha256 = hash};
            for (const std::size_t inode : copies) {
                const auto& names = inodes[inode];
                for (const std::size_t i : names) {
                    DuplicateFile file = files[i].file;
                    // Set only where an inode has several names here, so a reader can tell which
                    // paths are one copy.
                    if (names.size() > 1) file.hardlink_group = fmt::format("{}:{}", files[i].device, files[i].inode);
                    group.files.push_back(std::move(file));
                }
            }
            std::stable_sort(
                group.files.begin(), group.files.end(),
                [](const DuplicateFile& a, const DuplicateFile& b) { return order_key(a.path) < order_key(b.path); });
            // One copy stays, and copies are inodes, not paths. Four paths on three inodes of 1000
            // bytes give 2000 reclaimable.
            const std::uint64_t extra = copies.size() - 1;
            // Dividing the maximum by size tests for overflow without multiplying. The size != 0
            // test comes first because min_size 0 lets empty files in.
            group.reclaimable_bytes = size != 0 && extra > std::numeric_limits<std::uint64_t>::max() / size
                                          ? std::numeric_limits<std::uint64_t>::max()
                                          : size * extra;
            report.reclaimable_bytes = group.reclaimable_bytes >
                                               std::numeric_limits<std::uint64_t>::max() - report.reclaimable_bytes
                                           ? std::numeric_limits<std::uint64_t>::max()
                                           : report.reclaimable_bytes + group.reclaimable_bytes;
            report.groups.push_back(std::move(group));
        }
    }
};

std::uint64_t normalised(std::uint64_t value, std::uint64_t ceiling) {
    return value == 0 || value >= ceiling ? ceiling : value;
}

}  // namespace

core::Result<DuplicateReport> find_duplicates(ops::FileSystem& file_system, const DuplicateRequest& request) {
    if (request.roots.empty())
        return core::fail(ErrorCode::InvalidInput, "Choose at least one folder to search for duplicates.");
    if (request.roots.size() > kMaxDuplicateRoots)
        return core::fail(ErrorCode::InvalidInput, "Duplicate search supports at most 32 root folders.");
    Search search{file_system,
                  request.min_size,
                  request.include_hidden,
                  normalised(request.max_files, kMaxScanFiles),
                  static_cast<std::uint32_t>(normalised(request.max_depth, kMaxScanDepth)),
                  {},
                  {},
                  {}};
    // A root that is missing or a link does not fail the search; the others go on. One that is
    // neither folder nor file is passed over without a warning.
    for (const auto& root : request.roots) {
        auto info = file_system.metadata(root);
        if (!info) {
            search.report.warnings.push_back(scan_warning(core::utf8_lossy(root), info.error().error));
            continue;
        }
        if (info->type == ops::ItemType::link) {
            ++search.report.symlinks_skipped;
            continue;
        }
        if (info->type == ops::ItemType::folder) {
            if (!search.report.truncated) search.walk(root, canonical_text(root), info->device);
        } else if (info->type == ops::ItemType::file) {
            search.count(root, canonical_text(root), *info, true);
        }
    }
    // A size held by one file cannot have a duplicate, so such a file is never read.
    for (auto& [size, files] : search.by_size)
        if (files.size() > 1) search.group_size(size, files);
    // Largest saving first; equal savings fall back to the hash, so their order does not depend on
    // the order of the roots.
    std::stable_sort(search.report.groups.begin(), search.report.groups.end(),
                     [](const DuplicateGroup& a, const DuplicateGroup& b) {
                         if (a.reclaimable_bytes != b.reclaimable_bytes)
                             return a.reclaimable_bytes > b.reclaimable_bytes;
                         return a.sha256 < b.sha256;
                     });
    return std::move(search.report);
}

}  // namespace tervane::power
