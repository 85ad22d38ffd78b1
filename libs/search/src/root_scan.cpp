#include "tervane/search/root_scan.hpp"

#include <linux/magic.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <thread>
#include <unordered_map>
#include <utility>

#include "pending_names.hpp"
#include "scan_folder.hpp"
#include "scan_name_walk.hpp"
#include "tervane/core/folder_prefetch.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/search/changed_path.hpp"
#include "tervane/search/content_extraction.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/index_query.hpp"

namespace tervane::search {
namespace {

// Types the kernel headers name; a few are spelled out because older headers lack them.
constexpr std::array<std::int64_t, 17> kVirtualTypes = {
    PROC_SUPER_MAGIC,
    SYSFS_MAGIC,
    CGROUP_SUPER_MAGIC,
    CGROUP2_SUPER_MAGIC,
    DEBUGFS_MAGIC,
    TRACEFS_MAGIC,
    SECURITYFS_MAGIC,
    PSTOREFS_MAGIC,
    BPF_FS_MAGIC,
    DEVPTS_SUPER_MAGIC,
    SELINUX_MAGIC,
    SMACK_MAGIC,
    EFIVARFS_MAGIC,
    BINFMTFS_MAGIC,
    AUTOFS_SUPER_MAGIC,
    0x62656570 /* configfs */,
    0x65735543 /* fusectl */,
};

struct Pending {
    std::string path;
    std::size_t depth = 0;
};

using detail::child_path;
using detail::FolderIdentity;
using detail::list_folder;
using detail::ListedEntry;
using detail::ListedFolder;

class Scan {
public:
    Scan(IndexStore& store, const RootScanOptions& options, const RootScanHooks& hooks, const core::Clock& clock)
        : store_(store),
          options_(options),
          hooks_(hooks),
          clock_(clock),
          capacity_(std::clamp<std::size_t>(options.batch_size, 1, kMaxScanBatch)),
          rules_(options),
          // A scan that spares the battery reads one folder at a time.
          folders_(
              [root = options.root](const std::filesystem::path& folder) {
                  return list_folder(folder.native(), folder.native() == root);
              },
              options.battery_aware ? 0 : core::kPrefetchThreads) {}

    RootScanOutcome run() {
        struct stat root{};
        if (::stat(options_.root.c_str(), &root) != 0 || !S_ISDIR(root.st_mode)) return {};
        last_report_ = clock_.monotonic_now() - std::chrono::seconds(1);
        stack_.push_back({options_.root, 0});
        begin_pending_names();
        while (!stack_.empty()) {
            Pending next = std::move(stack_.back());
            stack_.pop_back();
            if (stop()) break;
            if (options_.battery_aware) std::this_thread::sleep_for(kBatteryFolderPause);
            read_folder(next);
            if (outcome_.cancelled) break;
        }
        write_batch();
        end_pending_names();
        if (hooks_.report_progress)
            hooks_.report_progress(
                {std::string(), outcome_.cancelled ? kScanCancelled : kScanDone, outcome_.scanned, outcome_.indexed});
        return std::move(outcome_);
    }

private:
    bool stop() {
        if (outcome_.write_error) return true;
        if (!outcome_.cancelled && hooks_.should_stop && hooks_.should_stop()) outcome_.cancelled = true;
        return outcome_.cancelled;
    }

    // With no row inside the root yet (of this location or of another around or inside it), every
    // row the scan writes is one the pending names hold until it is written: a search then finds
    // each name once.
    void begin_pending_names() {
        if (!options_.names_before_rows) return;
        {
            const std::string key = index_path_key(options_.root);
            const auto below = keys_below(key);
            auto locked = store_.lock();
            const auto any = locked->query_text(
                "SELECT 1 FROM files WHERE folder_key = ?1 OR (folder_key >= ?2 AND folder_key < ?3) LIMIT 1", key,
                below.low, below.high);
            if (!any || any->has_value()) return;
            store_.pending_names().begin(options_.location_key);
        }
        publishing_ = true;
        // A scan that spares the battery reads no more than it takes.
        if (!options_.battery_aware)
            walk_.emplace(store_.pending_names(), options_.location_key, options_.root, rules_);
    }

    void end_pending_names() {
        if (!publishing_) return;
        walk_.reset();
        store_.pending_names().end(options_.location_key);
    }

    // The folder's names that wait in the batch stay pending; the rest are written or not admitted.
    void pass_pending_names(const std::string& prefix, std::size_t first_waiting) {
        if (!publishing_) return;
        const std::size_t from = std::min(first_waiting, batch_.size());
        store_.pending_names().pass(options_.location_key, prefix,
                                    std::span(batch_).subspan(from, batch_.size() - from));
    }

    void read_folder(const Pending& folder) {
        ListedFolder listed = folders_.take(folder.path);
        const std::string prefix = publishing_ ? core::utf8_lossy(child_path(folder.path, "")) : std::string();
        // A bind mount or a second way into the same folder is read once.
        if (!listed.opened || !listed.identity || !folders_read_.insert(*listed.identity).second || listed.is_virtual) {
            if (!listed.opened) ++outcome_.errors;
            pass_pending_names(prefix, batch_.size());
            return;
        }
        if (publishing_) store_.pending_names().take(options_.location_key, prefix, listed, rules_);
        folder_batch_start_ = batch_.size();
        current_path_ = core::utf8_lossy(folder.path);
        const std::size_t below = stack_.size();
        bool listed_whole = true;
        for (auto& entry : listed.entries) {
            if (stop()) {
                listed_whole = false;
                break;
            }
            read_entry(folder, entry);
        }
        if (listed_whole && listed.read_error) ++outcome_.errors;
        admit_read_entries(folder);
        pass_pending_names(prefix, folder_batch_start_);
        stored_folder_.reset();
        stored_.clear();
        read_ahead(below);
        if (!outcome_.cancelled) report_if_due();
    }

    // The subfolders pushed from `below` up, in the order the stack gives them back.
    void read_ahead(std::size_t below) {
        if (stack_.size() <= below) return;
        std::vector<std::filesystem::path> next;
        next.reserve(stack_.size() - below);
        for (std::size_t at = stack_.size(); at > below; --at) next.emplace_back(stack_[at - 1].path);
        folders_.ahead(next);
    }

    // What the scan knows of an entry before it asks for its details.
    struct ReadEntry {
        std::string native;
        std::string name;
        std::string key;
        bool is_regular = false;
    };

    void read_entry(const Pending& folder, ListedEntry& listed) {
        const auto& info = listed.info;
        if (!info) {
            ++outcome_.errors;
            return;
        }
        if (!rules_.passes(listed)) return;
        entries_.push_back({std::move(listed.path), info->file, info->device, info->inode});
        read_.push_back({std::move(listed.native), std::move(listed.name), std::move(listed.key), info->is_regular});
        // The details of a run are asked after the batch before it was written, as one entry's were.
        if (entries_.size() >= capacity_ - batch_.size()) admit_read_entries(folder);
    }

    void admit_read_entries(const Pending& folder) {
        if (entries_.empty()) return;
        const std::vector<bool> kept = rows_kept();
        std::vector<ScanEntry> changed;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!kept[i]) changed.push_back(entries_[i]);
        auto details = hooks_.details && !changed.empty() ? hooks_.details(changed) : std::vector<IndexFileDetails>{};
        details.resize(changed.size());
        for (std::size_t i = 0, next = 0; i < entries_.size(); ++i)
            if (kept[i])
                keep(folder, entries_[i], read_[i]);
            else
                admit(folder, entries_[i], read_[i], std::move(details[next++]));
        entries_.clear();
        read_.clear();
    }

    // What a row of the folder and the location holds of what a rescan compares.
    struct StoredRow {
        std::string identity_key;
        std::int64_t size = 0;
        std::optional<std::int64_t> created_ms;
        std::optional<std::int64_t> modified_ms;
        bool content_indexed = false;
    };

    // The location's rows stored under the folder, by path key, read in one range of the folder
    // index when the folder's first entries are compared: a look-up per entry costs a descent of
    // the path index and of the table for every file of an unchanged tree. The location is tested
    // on each row ("+" keeps its index out of the plan). Nothing when they cannot be read.
    const std::unordered_map<std::string, StoredRow>& stored_rows(const std::string& folder_key) {
        if (stored_folder_ && *stored_folder_ == folder_key) return stored_;
        stored_folder_ = folder_key;
        stored_.clear();
        auto locked = store_.lock();
        auto select = locked.db().prepare_cached(
            "SELECT path_key, identity_key, size, created_ms, modified_ms, content_indexed FROM files "
            "WHERE folder_key = ?1 AND +location_key = ?2");
        if (!select || !(*select)->bind(1, folder_key) || !(*select)->bind(2, options_.location_key)) return stored_;
        auto& row = **select;
        const auto time = [&](int column) {
            return row.column_is_null(column) ? std::nullopt : std::optional(row.column_int64(column));
        };
        while (true) {
            const auto found = row.step();
            if (!found) {
                stored_.clear();
                break;
            }
            if (!*found) break;
            stored_.insert_or_assign(row.column_text(0), StoredRow{row.column_text(1), row.column_int64(2), time(3),
                                                                   time(4), row.column_int64(5) != 0});
        }
        return stored_;
    }

    // Which of the entries read have a row that is already what a write would make of them: of
    // the same location, with the same identity, size and times (so the same cached metadata),
    // and the text when it is wanted.
    std::vector<bool> rows_kept() {
        std::vector<bool> kept(entries_.size(), false);
        if (!hooks_.identity_key) return kept;
        const auto& stored = stored_rows(index_path_key(path_parent_folder(entries_.front().path)));
        if (stored.empty()) return kept;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const auto& entry = entries_[i];
            const auto& read = read_[i];
            // A dot name is the details' to judge.
            if (!options_.admit_hidden && !read.name.empty() && read.name.front() == '.') continue;
            const auto row = stored.find(read.key);
            if (row == stored.end()) continue;
            const auto size = static_cast<std::int64_t>(entry.file.is_folder ? 0 : entry.file.size);
            const bool text_wanted = options_.content_indexing && read.is_regular && hooks_.extract_text &&
                                     !row->second.content_indexed && is_content_indexable(entry.path);
            kept[i] = row->second.size == size && row->second.created_ms == entry.file.created_ms &&
                      row->second.modified_ms == entry.file.modified_ms && !text_wanted &&
                      row->second.identity_key == hooks_.identity_key(entry);
        }
        return kept;
    }

    // An unchanged entry counts as scanned and indexed, and a folder is still read.
    void keep(const Pending& folder, const ScanEntry& entry, ReadEntry& read) {
        outcome_.seen_keys.insert(read.key);
        ++outcome_.scanned;
        ++outcome_.indexed;
        if (entry.file.is_folder && folder.depth < kMaxScanDepth)
            stack_.push_back({std::move(read.native), folder.depth + 1});
    }

    void admit(const Pending& folder, ScanEntry& entry, ReadEntry& read, IndexFileDetails details) {
        const bool is_folder = entry.file.is_folder;
        const bool hidden = details.flags_known ? details.hidden : (!read.name.empty() && read.name.front() == '.');
        if (hidden && !options_.admit_hidden) return;
        if (details.system && is_folder && !options_.admit_system_folders) return;
        outcome_.seen_keys.insert(read.key);
        ++outcome_.scanned;

        IndexFileRecord record;
        record.location_key = options_.location_key;
        record.identity_key = details.identity_key.empty() ? read.key : details.identity_key;
        record.folder = path_parent_folder(entry.path);
        record.path = std::move(entry.path);
        record.name = std::move(read.name);
        record.extension = is_folder ? std::string() : lower_extension(record.name);
        record.metadata_json = details.metadata_json.empty() ? "{}" : std::move(details.metadata_json);
        record.kind = kind_for_extension(
            record.name, details.mime ? std::move(*details.mime) : metadata_mime(record.metadata_json), is_folder);
        record.size = is_folder ? 0 : static_cast<std::int64_t>(entry.file.size);
        record.created_ms = entry.file.created_ms;
        record.modified_ms = entry.file.modified_ms;
        record.tags = std::move(details.tags);
        record.comment = std::move(details.comment);
        record.hidden = hidden;
        record.system = details.system;
        // Only regular files are read: a FIFO or a device with a document's name is recorded by
        // name and never opened.
        if (read.is_regular && options_.content_indexing && hooks_.extract_text)
            if (auto text = hooks_.extract_text(read.native)) {
                record.content_text = std::move(text->text);
                record.content_truncated = text->truncated;
            }
        batch_.push_back(std::move(record));
        if (is_folder && folder.depth < kMaxScanDepth) stack_.push_back({std::move(read.native), folder.depth + 1});
        if (batch_.size() >= capacity_) {
            write_batch();
            report_if_due();
            if (options_.battery_aware) std::this_thread::sleep_for(kBatteryBatchPause);
        }
    }

    // A failed batch is dropped: its keys stay seen, so their old rows are not taken for stale.
    void write_batch() {
        if (batch_.empty()) return;
        if (auto written = write_index_batch(store_, batch_, clock_))
            outcome_.indexed += *written;
        else if (!outcome_.write_error)
            outcome_.write_error = std::move(written).error();
        batch_.clear();
        folder_batch_start_ = 0;
    }

    void report_if_due() {
        const auto at = clock_.monotonic_now();
        if (at - last_report_ < kScanProgressInterval) return;
        last_report_ = at;
        if (hooks_.report_progress)
            hooks_.report_progress({current_path_, kScanScanning, outcome_.scanned, outcome_.indexed});
    }

    IndexStore& store_;
    const RootScanOptions& options_;
    const RootScanHooks& hooks_;
    const core::Clock& clock_;
    std::size_t capacity_;
    detail::EntryRules rules_;
    std::vector<Pending> stack_;
    std::set<FolderIdentity> folders_read_;
    std::vector<ScanEntry> entries_;
    std::vector<ReadEntry> read_;
    std::vector<IndexFileRecord> batch_;
    std::optional<std::string> stored_folder_;
    std::unordered_map<std::string, StoredRow> stored_;
    std::string current_path_;
    std::chrono::steady_clock::time_point last_report_;
    RootScanOutcome outcome_;
    bool publishing_ = false;             // names are searchable before their rows
    std::size_t folder_batch_start_ = 0;  // the batch's first record of the folder being read
    // Last, so their threads end before what the scan holds goes.
    core::FolderPrefetch<ListedFolder> folders_;
    std::optional<detail::NameWalk> walk_;
};

}  // namespace

ScanDetails details_per_entry(
    std::function<IndexFileDetails(const std::string& path, const LiveFileInfo& file, bool is_folder)> one) {
    return [one = std::move(one)](std::span<const ScanEntry> entries) {
        std::vector<IndexFileDetails> details;
        details.reserve(entries.size());
        for (const auto& entry : entries) details.push_back(one(entry.path, entry.file, entry.file.is_folder));
        return details;
    };
}

bool is_virtual_file_system(std::int64_t statfs_type) {
    return std::find(kVirtualTypes.begin(), kVirtualTypes.end(), statfs_type) != kVirtualTypes.end();
}

RootScanOutcome scan_index_root(IndexStore& store, const RootScanOptions& options, const RootScanHooks& hooks,
                                const core::Clock& clock) {
    return Scan(store, options, hooks, clock).run();
}

}  // namespace tervane::search
