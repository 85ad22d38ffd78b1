#include "tervane/search/live_search.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <set>

#include "entry_info.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/query_evaluation.hpp"
#include "tervane/search/search_ordering.hpp"

namespace tervane::search {
namespace {

struct Pending {
    std::string path;
    std::size_t depth = 0;
    bool recursive = false;
};

// Reads the entry's information; `follow` decides whether a link answers for its target.
std::optional<LiveFileInfo> read_info(const std::string& path, bool follow, bool& is_link) {
    auto info = read_entry_info(AT_FDCWD, path.c_str(), follow);
    if (!info) return std::nullopt;
    is_link = info->is_link;
    return info->file;
}

bool is_folder_followed(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct FolderIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderIdentity&) const = default;
};

std::string child_path(const std::string& folder, std::string_view name) {
    return folder.ends_with('/') ? folder + std::string(name) : folder + "/" + std::string(name);
}

bool is_dot_hidden(std::string_view name) { return !name.empty() && name.front() == '.'; }

// Whether the query asks for what only the entry's information tells (size and times); the
// folder flag the listing gives.
bool reads_file_info(const QueryNode& node) {
    if (node.kind == QueryKind::size || node.kind == QueryKind::modified || node.kind == QueryKind::created)
        return true;
    return std::ranges::any_of(node.children, reads_file_info);
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

class Walk {
public:
    Walk(const QueryNode* query, const LiveScanRequest& request, std::int64_t now, std::int32_t offset,
         const LiveScanHooks& hooks, const core::Clock& clock)
        : query_(query),
          request_(request),
          now_(now),
          offset_(offset),
          hooks_(hooks),
          clock_(clock),
          info_first_(query != nullptr && reads_file_info(*query)),
          excluded_(request.excluded_paths) {}

    LiveScanResult run() {
        for (const auto& root : request_.roots)
            if (is_folder_followed(root.path)) stack_.push_back({root.path, 0, root.recursive});
        last_report_ = clock_.monotonic_now() - std::chrono::seconds(1);
        while (!stack_.empty() && !result_.cancelled) {
            Pending next = std::move(stack_.back());
            stack_.pop_back();
            if (stop()) break;
            // Opening it is the test that it is a folder (links followed); only a refusal needs a look.
            const int fd = ::open(next.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0) {
                if (read_folder(next, fd)) break;
            } else if (errno == ENOTDIR || !is_folder_followed(next.path)) {
                handle_non_folder(next.path);
            }
        }
        flush();
        sort_search_items(rows_, request_.sort_key, request_.sort_dir);
        result_.matched = rows_.size();
        if (request_.cap >= 1 && rows_.size() > request_.cap) rows_.resize(request_.cap);
        result_.items = std::move(rows_);
        return std::move(result_);
    }

private:
    bool stop() {
        if (hooks_.should_stop && hooks_.should_stop()) result_.cancelled = true;
        return result_.cancelled;
    }

    LiveEntryInfo lookup(std::string_view path) const { return hooks_.lookup ? hooks_.lookup(path) : LiveEntryInfo{}; }

    void add(std::string_view path, std::string_view name, const LiveFileInfo& file, const LiveEntryInfo& info) {
        auto item = build_live_search_item(path, name, file, info, query_, now_, offset_);
        if (!item) return;
        batch_.push_back(std::move(*item));
        if (batch_.size() >= kLiveBatchRows) flush();
    }

    void flush() {
        for (auto& row : batch_) rows_.push_back(std::move(row));
        batch_.clear();
    }

    // Answers true when the early stop ends the walk. A folder is known by its device and inode,
    // so a second way into it (overlapping roots, a bind mount) reads it once; its entries are
    // read relative to it.
    bool read_folder(const Pending& folder, int fd) {
        struct stat self{};
        if (::fstat(fd, &self) != 0 || !folders_read_.insert({self.st_dev, self.st_ino}).second) {
            ::close(fd);
            return false;
        }
        std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
        if (!dir) {
            ::close(fd);
            return false;
        }
        while (const dirent* entry = readdir(dir.get())) {
            const std::string_view raw_name = entry->d_name;
            if (raw_name == "." || raw_name == "..") continue;
            if (stop()) break;
            if (entry->d_type == DT_LNK) continue;
            // The listing tells folders from files; the entry's own information is read first only
            // when the query tests it or the file system does not say, else for a match alone.
            std::optional<EntryInfo> read;
            LiveFileInfo file;
            if (info_first_ || entry->d_type == DT_UNKNOWN) {
                read = read_entry_info(fd, entry->d_name, false);
                if (!read || read->is_link) continue;
                file = read->file;
            } else {
                file.is_folder = entry->d_type == DT_DIR;
            }
            const std::string native = child_path(folder.path, raw_name);
            const std::string path = core::utf8_lossy(native);
            const std::string name = core::utf8_lossy(raw_name);
            if (excluded_.excludes(path, name)) continue;
            LiveEntryInfo info = lookup(path);
            const bool hidden = info.hidden.value_or(is_dot_hidden(name));
            if ((hidden && !request_.include_hidden) || (info.system && !request_.include_system)) continue;
            info.hidden = hidden;
            ++result_.scanned;
            if (read) {
                add(path, name, file, info);
            } else if (build_live_search_item(path, name, file, info, query_, now_, offset_)) {
                read = read_entry_info(fd, entry->d_name, false);
                if (read && !read->is_link) add(path, name, read->file, info);
            }
            if (file.is_folder && folder.recursive && folder.depth <= kLiveMaxEnterDepth)
                stack_.push_back({native, folder.depth + 1, true});
        }
        report(folder.path);
        const std::uint64_t cap = request_.cap;
        return cap >= 1 && cap <= std::numeric_limits<std::uint64_t>::max() / kLiveEarlyStopFactor &&
               rows_.size() > cap * kLiveEarlyStopFactor;
    }

    void report(const std::string& folder) {
        const auto at = clock_.monotonic_now();
        if (folder.empty() || at - last_report_ < kLiveProgressInterval) return;
        last_report_ = at;
        if (hooks_.report_progress)
            hooks_.report_progress({core::utf8_lossy(folder), result_.scanned, rows_.size() + batch_.size()});
    }

    // A stack entry that is no folder any more: handled once, as the entry it now is.
    void handle_non_folder(const std::string& native) {
        const std::string path = core::utf8_lossy(native);
        if (!paths_handled_.insert(index_path_key(path)).second) return;
        ++result_.scanned;
        bool is_link = false;
        const auto file = read_info(native, true, is_link);
        if (!file) return;
        LiveEntryInfo info = lookup(path);
        add(path, path_file_name(path), *file, info);
    }

    const QueryNode* query_;
    const LiveScanRequest& request_;
    std::int64_t now_;
    std::int32_t offset_;
    const LiveScanHooks& hooks_;
    const core::Clock& clock_;
    bool info_first_;
    ExclusionPatterns excluded_;
    std::vector<Pending> stack_;
    std::set<FolderIdentity> folders_read_;
    std::set<std::string> paths_handled_;
    std::vector<SearchItem> batch_;
    std::vector<SearchItem> rows_;
    std::chrono::steady_clock::time_point last_report_;
    LiveScanResult result_;
};

}  // namespace

LiveScanResult live_search_scan(const QueryNode* query, const LiveScanRequest& request, std::int64_t now,
                                std::int32_t utc_offset, const LiveScanHooks& hooks, const core::Clock& clock) {
    return Walk(query, request, now, utc_offset, hooks, clock).run();
}

std::optional<SearchItem> build_live_search_item(std::string_view path, std::string_view name, const LiveFileInfo& file,
                                                 const LiveEntryInfo& info, const QueryNode* query, std::int64_t now,
                                                 std::int32_t utc_offset) {
    if (!query) return std::nullopt;
    SearchCandidate c;
    c.name = std::string(name);
    c.path = std::string(path);
    c.folder = path_parent_folder(path);
    c.kind = kind_for_extension(name, info.mime, file.is_folder);
    c.extension = file.is_folder ? std::string() : lower_extension(name);
    c.size = file.is_folder ? 0 : file.size;
    c.modified_ms = file.modified_ms;
    c.created_ms = file.created_ms;
    c.hidden = info.hidden.value_or(is_dot_hidden(name));
    c.system = info.system;
    c.tags = info.tags;
    c.comment = info.comment;
    if (!evaluate_query(c, *query, now, utc_offset)) return std::nullopt;
    SearchItem item;
    item.path = std::move(c.path);
    item.name = std::move(c.name);
    item.kind = std::move(c.kind);
    item.size = c.size;
    item.modified_ms = c.modified_ms;
    item.created_ms = c.created_ms;
    item.extension = std::move(c.extension);
    item.kind_label = info.kind_label;
    item.mime = info.mime;
    item.tags = std::move(c.tags);
    item.comment = std::move(c.comment);
    item.folder = std::move(c.folder);
    item.hidden = c.hidden;
    item.system = c.system;
    item.taken_ms = info.taken_ms ? info.taken_ms : c.modified_ms;
    return item;
}

}  // namespace tervane::search
