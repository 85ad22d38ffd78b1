#include "tervane/search/root_scan.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

#include "entry_info.hpp"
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

struct FolderIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderIdentity&) const = default;
};

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

std::string child_path(const std::string& folder, std::string_view name) {
    return folder.ends_with('/') ? folder + std::string(name) : folder + "/" + std::string(name);
}

// An entry as the listing and its own information give it, with the texts the scan compares.
struct ListedEntry {
    std::string native;  // as the file system names it
    std::optional<EntryInfo> info;
    std::string path;  // the texts are made only for an entry that is not a link
    std::string name;
    std::string key;
};

// A folder read apart from the scan, so several are read at once while the scan takes them in
// its own order.
struct ListedFolder {
    bool opened = false;  // opened and listed as a folder
    std::optional<FolderIdentity> identity;
    bool is_virtual = false;
    bool read_error = false;  // the listing ended early
    std::vector<ListedEntry> entries;
};

// The root may be reached through a link; every folder below it was found as a folder without
// following links, and is opened the same way so a swap for a link is refused.
ListedFolder list_folder(const std::string& path, bool is_root) {
    ListedFolder out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (is_root ? 0 : O_NOFOLLOW));
    if (fd < 0) return out;
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return out;
    }
    out.opened = true;
    struct stat self{};
    struct statfs kind{};
    if (::fstat(fd, &self) != 0) return out;
    out.identity = FolderIdentity{self.st_dev, self.st_ino};
    if (::fstatfs(fd, &kind) == 0 && is_virtual_file_system(static_cast<std::int64_t>(kind.f_type))) {
        out.is_virtual = true;
        return out;
    }
    while (true) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            out.read_error = errno != 0;
            break;
        }
        const std::string_view raw_name = entry->d_name;
        if (raw_name == "." || raw_name == "..") continue;
        ListedEntry& listed = out.entries.emplace_back();
        listed.native = child_path(path, raw_name);
        listed.info = read_entry_info(fd, entry->d_name, false);
        if (!listed.info || listed.info->is_link) continue;
        listed.path = core::utf8_lossy(listed.native);
        listed.name = core::utf8_lossy(raw_name);
        listed.key = index_path_key(listed.path);
    }
    return out;
}

class Scan {
public:
    Scan(IndexStore& store, const RootScanOptions& options, const RootScanHooks& hooks, const core::Clock& clock)
        : store_(store),
          options_(options),
          hooks_(hooks),
          clock_(clock),
          capacity_(std::clamp<std::size_t>(options.batch_size, 1, kMaxScanBatch)),
          excluded_(options.exclusion_patterns),
          // A scan that spares the battery reads one folder at a time.
          folders_(
              [root = options.root](const std::filesystem::path& folder) {
                  return list_folder(folder.native(), folder.native() == root);
              },
              options.battery_aware ? 0 : core::kPrefetchThreads) {
        for (const auto& folder : options.skip_folders)
            if (!folder.empty()) skip_keys_.push_back(index_path_key(folder));
    }

    RootScanOutcome run() {
        struct stat root{};
        if (::stat(options_.root.c_str(), &root) != 0 || !S_ISDIR(root.st_mode)) return {};
        last_report_ = clock_.monotonic_now() - std::chrono::seconds(1);
        stack_.push_back({options_.root, 0});
        while (!stack_.empty()) {
            Pending next = std::move(stack_.back());
            stack_.pop_back();
            if (stop()) break;
            if (options_.battery_aware) std::this_thread::sleep_for(kBatteryFolderPause);
            read_folder(next);
            if (outcome_.cancelled) break;
        }
        write_batch();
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

    void read_folder(const Pending& folder) {
        ListedFolder listed = folders_.take(folder.path);
        if (!listed.opened) {
            ++outcome_.errors;
            return;
        }
        // A bind mount or a second way into the same folder is read once.
        if (!listed.identity || !folders_read_.insert(*listed.identity).second || listed.is_virtual) return;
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
        if (info->is_link) return;
        if (excluded_.excludes(listed.path, listed.name)) return;
        for (const auto& skip : skip_keys_)
            if (key_within(listed.key, skip)) return;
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
    ExclusionPatterns excluded_;
    std::vector<std::string> skip_keys_;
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
    // Last, so its threads end before what the scan holds goes.
    core::FolderPrefetch<ListedFolder> folders_;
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
