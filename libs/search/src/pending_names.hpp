#pragma once
// The names a first scan has read and not yet written, so that a search during the scan finds a
// file as soon as its folder is read rather than once its row is: per location under such a
// scan, per folder, each entry with what its listing gave (kind from its name, size and times).
// A name goes when its row is committed, under the store's lock, so a search never sees both;
// the rest go when the scan has passed its folder and when the scan ends.

#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scan_folder.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_query.hpp"

namespace tervane::search::detail {

// One folder's names as a listing gave them.
class PendingFolder {
public:
    // The entries the scan would admit by their names alone; `prefix` is what each entry's path
    // begins with, its separator included.
    PendingFolder(std::string prefix, const ListedFolder& listed, const EntryRules& rules);
    PendingFolder() = default;

    bool empty() const { return left_ == 0; }

private:
    friend class PendingNames;
    struct Entry {
        std::uint32_t name_start = 0;
        std::uint32_t name_size = 0;
        std::uint64_t size = 0;
        std::int64_t modified = kNoTime;
        std::int64_t created = kNoTime;
        bool is_folder = false;
        bool pending = true;
    };
    static constexpr std::int64_t kNoTime = std::numeric_limits<std::int64_t>::min();
    static std::optional<std::int64_t> time(std::int64_t stored) {
        return stored == kNoTime ? std::nullopt : std::optional(stored);
    }

    std::string_view name(const Entry& entry) const { return {names_.data() + entry.name_start, entry.name_size}; }
    // The entry of the name, by the order of the names.
    Entry* find(std::string_view name);
    void drop(Entry& entry);
    void release();

    std::string prefix_;
    std::string names_;
    std::vector<Entry> entries_;  // by name
    std::size_t left_ = 0;        // entries still pending
    bool taken_ = false;          // the scan has come to the folder
};

// A pending entry that a search matches, as an answer row; `key` is its path's index key.
struct PendingMatch {
    SearchItem item;
    std::string key;
};

class PendingNames {
public:
    // A first scan of the location begins or ends: only between the two are its names kept.
    void begin(const std::string& location_key);
    void end(const std::string& location_key);
    // Every location's names, when the tables are emptied.
    void clear();

    // From the walk ahead of the scan: refused for a folder the scan has come to, whose rows may
    // already be written.
    void publish(const std::string& location_key, PendingFolder&& folder);
    // The scan comes to a folder, with its own listing: what that admits stands in for the walk's
    // names only when the walk has not read the folder yet, and is gathered only then.
    void take(const std::string& location_key, const std::string& prefix, const ListedFolder& listed,
              const EntryRules& rules);
    // The scan has passed the folder: of its names only those whose rows wait in the batch stay.
    void pass(const std::string& location_key, const std::string& prefix, std::span<const IndexFileRecord> waiting);
    // Rows the store has committed; under its lock.
    void written(std::span<const IndexFileRecord> records);

    // The pending entries that the request matches and that are not rows yet, at most `cap`;
    // nothing when the query tests what only the details would tell (tags, comment or content,
    // where a pending entry could match unseen), and entries whose kind only their content type
    // could tell are left out where the query tests the kind. Under the store's lock.
    std::vector<PendingMatch> matches(const IndexQuery& request, std::size_t cap);

private:
    using Folders = std::unordered_map<std::string, PendingFolder>;  // by prefix

    std::mutex mutex_;  // guards what follows
    std::map<std::string, Folders, std::less<>> locations_;
};

// The page of `request` from the rows' answer for its first offset + limit places and the
// pending matches: a row wins over a pending entry of the same path, the total counts both.
IndexQueryResult merge_pending(IndexQueryResult rows, std::vector<PendingMatch> pending, const IndexQuery& request);

}  // namespace tervane::search::detail
