#include "tervane/search/live_search.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "entry_info.hpp"
#include "index_query_rows.hpp"
#include "live_folder_read.hpp"
#include "live_name_screen.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/query_evaluation.hpp"
#include "tervane/search/search_ordering.hpp"

namespace tervane::search {
namespace {

// Folders the helpers may read ahead: the ones nearest the top of the stack, which the walk takes
// next. More would only read what an early stop throws away.
constexpr std::size_t kReadAheadPerThread = 4;
// How often a walk waiting for a helper's folder asks its stop test.
constexpr std::chrono::milliseconds kStopPoll{5};

bool is_folder_followed(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct FolderIdentity {
    std::uint64_t device;
    std::uint64_t inode;
    auto operator<=>(const FolderIdentity&) const = default;
};

// Whether the query asks for what only the entry's information tells (size and times); the
// folder flag the listing gives.
bool reads_file_info(const QueryNode& node) {
    if (node.kind == QueryKind::size || node.kind == QueryKind::modified || node.kind == QueryKind::created)
        return true;
    return std::ranges::any_of(node.children, reads_file_info);
}

struct Task {
    enum class State { waiting, reading, read };
    LiveFolder folder;
    State state = State::waiting;
    LiveFolderRead outcome;
};

// The walk takes its folders one by one in stack order and applies each folder's outcome on its
// own thread: the stop test, the counts, the batches, the progress and the early stop run as if
// it read them alone, so the answer is the same. Helpers read the folders it will take next
// meanwhile; whatever the walk does not reach is thrown away.
class Walk {
public:
    Walk(const QueryNode* query, const LiveScanRequest& request, std::int64_t now, std::int32_t offset,
         const LiveScanHooks& hooks, const core::Clock& clock, std::size_t readers)
        : query_(query),
          request_(request),
          now_(now),
          offset_(offset),
          hooks_(hooks),
          clock_(clock),
          readers_(std::max<std::size_t>(readers, 1)),
          excluded_(request.excluded_paths),
          screen_(query) {
        context_.query = query;
        context_.now = now;
        context_.utc_offset = offset;
        context_.request = &request_;
        context_.excluded = &excluded_;
        context_.hooks = &hooks_;
        context_.screen = &screen_;
        context_.info_first = query != nullptr && reads_file_info(*query);
        context_.abandon = &abandon_;
    }

    LiveScanResult run() {
        for (const auto& root : request_.roots)
            if (is_folder_followed(root.path)) push({root.path, 0, root.recursive});
        last_report_ = clock_.monotonic_now() - std::chrono::seconds(1);
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < readers_; ++i) helpers.emplace_back([this] { help(); });
        std::unique_ptr<Task> current;
        while (!result_.cancelled) {
            {
                const std::lock_guard lock(mutex_);
                if (stack_.empty()) break;
                current = std::move(stack_.back());
                stack_.pop_back();
            }
            if (stop() || !take(*current)) break;
            if (apply(*current)) break;
        }
        {
            const std::lock_guard lock(mutex_);
            abandon_ = true;
        }
        ready_.notify_all();
        helpers.clear();  // joins them before `current` goes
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

    void push(LiveFolder folder) {
        auto task = std::make_unique<Task>();
        task->folder = std::move(folder);
        const std::lock_guard lock(mutex_);
        stack_.push_back(std::move(task));
    }

    // The folder's outcome, read here unless a helper has it; false when the stop test ended the
    // wait for it.
    bool take(Task& task) {
        std::unique_lock lock(mutex_);
        if (task.state == Task::State::waiting) {
            task.state = Task::State::reading;
            lock.unlock();
            task.outcome = read_live_folder(context_, task.folder);
            return true;
        }
        while (task.state != Task::State::read) {
            if (ready_.wait_for(lock, kStopPoll, [&] { return task.state == Task::State::read; })) break;
            lock.unlock();
            if (stop()) return false;
            lock.lock();
        }
        return true;
    }

    void help() {
        std::unique_lock lock(mutex_);
        while (!abandon_) {
            Task* task = next_to_read();
            if (!task) {
                ready_.wait(lock);
                continue;
            }
            task->state = Task::State::reading;
            lock.unlock();
            LiveFolderRead outcome = read_live_folder(context_, task->folder);
            lock.lock();
            task->outcome = std::move(outcome);
            task->state = Task::State::read;
            ready_.notify_all();
        }
    }

    // Under the lock: the waiting folder nearest the top of the stack, within the read-ahead.
    Task* next_to_read() {
        const std::size_t window = kReadAheadPerThread * readers_;
        const std::size_t bottom = stack_.size() > window ? stack_.size() - window : 0;
        for (std::size_t at = stack_.size(); at > bottom; --at)
            if (stack_[at - 1]->state == Task::State::waiting) return stack_[at - 1].get();
        return nullptr;
    }

    void add(SearchItem item) {
        batch_.push_back(std::move(item));
        if (batch_.size() >= kLiveBatchRows) flush();
    }

    void flush() {
        for (auto& row : batch_) rows_.push_back(std::move(row));
        batch_.clear();
    }

    // Applies a folder's outcome entry by entry, asking the stop test before each as a walk that
    // lists it does. A folder is known by its device and inode, so a second way into it
    // (overlapping roots, a bind mount) reads it once. Answers true when the early stop ends the
    // walk.
    bool apply(Task& task) {
        LiveFolderRead& read = task.outcome;
        if (!read.listed) {
            if (read.open_error != 0 && (read.open_error == ENOTDIR || !is_folder_followed(task.folder.path)))
                handle_non_folder(task.folder.path);
            return false;
        }
        if (!folders_read_.insert({read.device, read.inode}).second) return false;
        std::size_t next = 0, row = 0, subfolder = 0;
        bool pushed = false;
        for (std::size_t position = 0; position < read.entries; ++position) {
            if (stop()) break;
            if (next >= read.admitted.size() || read.admitted[next].position != position) continue;
            const auto& admitted = read.admitted[next++];
            ++result_.scanned;
            if (admitted.row) add(std::move(read.rows[row++]));
            if (admitted.subfolder) {
                push({std::move(read.subfolders[subfolder++]), task.folder.depth + 1, true});
                pushed = true;
            }
        }
        if (pushed) ready_.notify_all();
        report(task.folder.path);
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
        const auto read = read_entry_info(AT_FDCWD, native.c_str(), true);
        if (!read) return;
        LiveEntryInfo info = hooks_.lookup ? hooks_.lookup(path) : LiveEntryInfo{};
        const std::string name = path_file_name(path);
        if (auto item = build_live_search_item(path, name, read->file, info, query_, now_, offset_))
            add(std::move(*item));
    }

    const QueryNode* query_;
    const LiveScanRequest& request_;
    std::int64_t now_;
    std::int32_t offset_;
    const LiveScanHooks& hooks_;
    const core::Clock& clock_;
    std::size_t readers_;
    ExclusionPatterns excluded_;
    NameScreen screen_;
    LiveReadContext context_;
    std::atomic<bool> abandon_ = false;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::unique_ptr<Task>> stack_;  // guarded by mutex_, as are the tasks' states
    std::set<FolderIdentity> folders_read_;
    std::set<std::string> paths_handled_;
    std::vector<SearchItem> batch_;
    std::vector<SearchItem> rows_;
    std::chrono::steady_clock::time_point last_report_;
    LiveScanResult result_;
};

}  // namespace

LiveScanResult live_search_scan(const QueryNode* query, const LiveScanRequest& request, std::int64_t now,
                                std::int32_t utc_offset, const LiveScanHooks& hooks, const core::Clock& clock,
                                std::size_t readers) {
    return Walk(query, request, now, utc_offset, hooks, clock, readers).run();
}

SearchCandidate live_search_candidate(std::string_view path, std::string_view name, const LiveFileInfo& file,
                                      const LiveEntryInfo& info) {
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
    return c;
}

SearchItem live_search_item(SearchCandidate&& candidate, const LiveEntryInfo& info) {
    SearchItem item = detail::candidate_item(std::move(candidate));
    item.kind_label = info.kind_label;
    item.mime = info.mime;
    item.taken_ms = info.taken_ms ? info.taken_ms : item.modified_ms;
    return item;
}

std::optional<SearchItem> build_live_search_item(std::string_view path, std::string_view name, const LiveFileInfo& file,
                                                 const LiveEntryInfo& info, const QueryNode* query, std::int64_t now,
                                                 std::int32_t utc_offset) {
    if (!query) return std::nullopt;
    SearchCandidate c = live_search_candidate(path, name, file, info);
    if (!evaluate_query(c, *query, now, utc_offset)) return std::nullopt;
    return live_search_item(std::move(c), info);
}

}  // namespace tervane::search
