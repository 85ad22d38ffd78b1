/*
 * Lets searches find entries that a scan has listed but the index does not hold yet. begin opens a
 * location; publish, take and pass have an effect only while it is open, and end removes it.
 * written drops entries as their records are stored, and matches tests those left against the
 * query. merge_pending then joins them to the index's rows. The PendingNames methods share one
 * mutex, while PendingFolder has no lock of its own and relies on theirs.
 */
#include "pending_names.hpp"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "index_query_rows.hpp"
#include "live_name_screen.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/live_search.hpp"
#include "tervane/search/query_evaluation.hpp"

namespace tervane::search::detail {
namespace {

// What a pending entry's details would tell is not known until they are read.
const LiveEntryInfo kNothingKnown;

// How a query meets what pending entries lack: nothing when it could match one of them on a
// test only its details would answer, else whether it tests the kind.
struct PendingAnswer {
    // When set, matches passes over entries whose kind came out as "other", since their details
    // could still change it.
    bool tests_kind = false;
};

// Tags, comment and content are unknown until the details are read, so a test of them (a word and
// a phrase look there too) may only count where its failing cannot make the query match: never
// under a negation.
bool answerable(const QueryNode& node, bool negated, PendingAnswer& answer) {
    // An unknown tag simply fails its test, which at worst hides an entry for now. Under a
    // negation that failure would turn into a match: "not tag x" would show an entry that may well
    // have the tag. A second negation turns `negated` back.
    switch (node.kind) {
        case QueryKind::term:
        case QueryKind::phrase:
        case QueryKind::tag:
        case QueryKind::comment:
        case QueryKind::content: return !negated;
        case QueryKind::kind: answer.tests_kind = true; return true;
        case QueryKind::negation: return answerable(node.children.front(), !negated, answer);
        case QueryKind::all_of:
        case QueryKind::any_of:
            // Stops at the first child that is not answerable, which may leave `tests_kind` unset;
            // that does no harm, as pending_answer then drops the answer.
            return std::all_of(node.children.begin(), node.children.end(),
                               [&](const QueryNode& child) { return answerable(child, negated, answer); });
        default: return true;
    }
}

std::optional<PendingAnswer> pending_answer(const QueryNode* query) {
    PendingAnswer answer;
    if (query && !answerable(*query, false, answer)) return std::nullopt;
    return answer;
}

}  // namespace

// Copies what a search needs out of the listing, with all names in one string and each entry
// holding its offset and length. Entries without info are left out because size and times come
// from it.
PendingFolder::PendingFolder(std::string prefix, const ListedFolder& listed, const EntryRules& rules)
    : prefix_(std::move(prefix)) {
    for (const auto& listed_entry : listed.entries) {
        if (!listed_entry.info || !rules.admits_by_name(listed_entry)) continue;
        const LiveFileInfo& file = listed_entry.info->file;
        Entry entry;
        entry.name_start = static_cast<std::uint32_t>(names_.size());
        entry.name_size = static_cast<std::uint32_t>(listed_entry.name.size());
        entry.size = file.is_folder ? 0 : file.size;
        entry.modified = file.modified_ms.value_or(kNoTime);
        entry.created = file.created_ms.value_or(kNoTime);
        entry.is_folder = file.is_folder;
        names_ += listed_entry.name;
        entries_.push_back(entry);
    }
    // find searches by halves and needs this order. Sorting moves the entries alone; their offsets
    // into `names_` stay true.
    std::sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) { return name(a) < name(b); });
    left_ = entries_.size();
}

PendingFolder::Entry* PendingFolder::find(std::string_view wanted) {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), wanted,
                                     [&](const Entry& entry, std::string_view text) { return name(entry) < text; });
    return at != entries_.end() && name(*at) == wanted ? &*at : nullptr;
}

// An entry dropped twice must count once, or `left_` would reach zero too early. Dropping the last
// one frees the entries, so `entry` and any pointer from find are dead afterwards.
void PendingFolder::drop(Entry& entry) {
    if (!entry.pending) return;
    entry.pending = false;
    if (--left_ == 0) release();
}

void PendingFolder::release() {
    left_ = 0;
    // Assigning fresh objects gives the memory back, where clear() may keep the capacity.
    names_ = std::string();
    entries_ = std::vector<Entry>();
}

// Opens the location, or empties it when it is open already.
void PendingNames::begin(const std::string& location_key) {
    std::lock_guard lock(mutex_);
    locations_[location_key].clear();
}

void PendingNames::end(const std::string& location_key) {
    std::lock_guard lock(mutex_);
    locations_.erase(location_key);
}

void PendingNames::clear() {
    std::lock_guard lock(mutex_);
    // The locations stay open, so a scan under way can go on filling them.
    for (auto& [key, folders] : locations_) folders.clear();
}

void PendingNames::publish(const std::string& location_key, PendingFolder&& folder) {
    std::lock_guard lock(mutex_);
    const auto location = locations_.find(location_key);
    if (location == locations_.end() || folder.empty()) return;
    // Copied first, because the folder that owns it is moved in the same call. try_emplace leaves
    // a folder already there as it is, so a late publish cannot bring back dropped entries.
    std::string prefix = folder.prefix_;
    location->second.try_emplace(std::move(prefix), std::move(folder));
}

void PendingNames::take(const std::string& location_key, const std::string& prefix, const ListedFolder& listed,
                        const EntryRules& rules) {
    std::lock_guard lock(mutex_);
    const auto location = locations_.find(location_key);
    if (location == locations_.end()) return;
    auto [folder, added] = location->second.try_emplace(prefix);
    // Built from the listing only when the folder is new; one published earlier keeps its state,
    // with the entries already dropped.
    if (added) folder->second = PendingFolder(prefix, listed, rules);
    folder->second.taken_ = true;
}

// Leaves pending just the entries named in `waiting`. A folder not seen before gets an empty
// place, which makes a later publish of the same prefix do nothing.
void PendingNames::pass(const std::string& location_key, const std::string& prefix,
                        std::span<const IndexFileRecord> waiting) {
    std::lock_guard lock(mutex_);
    const auto location = locations_.find(location_key);
    if (location == locations_.end()) return;
    PendingFolder& folder = location->second.try_emplace(prefix).first->second;
    folder.taken_ = true;
    if (folder.empty()) return;
    std::vector<bool> kept(folder.entries_.size(), false);
    for (const auto& record : waiting)
        if (const auto* entry = folder.find(record.name))
            kept[static_cast<std::size_t>(entry - folder.entries_.data())] = true;
    // The last drop frees the entries while `kept` retains its size, so the loop must ask for
    // emptiness before each index.
    for (std::size_t i = 0; i < kept.size() && !folder.empty(); ++i)
        if (!kept[i]) folder.drop(folder.entries_[i]);
}

void PendingNames::written(std::span<const IndexFileRecord> records) {
    std::lock_guard lock(mutex_);
    if (locations_.empty()) return;
    for (const auto& record : records) {
        const auto location = locations_.find(record.location_key);
        // The folder's prefix is the path without the name, separator kept: "/a/b.txt" less
        // "b.txt" leaves "/a/". A path that does not end in its name has no such prefix and is
        // skipped.
        if (location == locations_.end() || !record.path.ends_with(record.name)) continue;
        const auto folder = location->second.find(record.path.substr(0, record.path.size() - record.name.size()));
        if (folder == location->second.end()) continue;
        if (auto* entry = folder->second.find(record.name)) folder->second.drop(*entry);
    }
}

// Returns nothing when the query depends on details still unread. The cap counts matches over all
// locations together.
std::vector<PendingMatch> PendingNames::matches(const IndexQuery& request, std::size_t cap) {
    std::vector<PendingMatch> out;
    std::lock_guard lock(mutex_);
    if (locations_.empty()) return out;
    const auto answer = pending_answer(request.query);
    if (!answer) return out;
    const NameScreen screen(request.query);
    for (const auto& [location_key, folders] : locations_) {
        for (const auto& [prefix, folder] : folders) {
            if (folder.empty()) continue;
            NameScreen::Folder screened(screen, prefix);
            // The "x" stands in for a file name, so that the parent found is this folder itself.
            // The key is the same for all its entries and is made once.
            const std::string folder_key = index_path_key(path_parent_folder(prefix + "x"));
            for (const auto& entry : folder.entries_) {
                if (!entry.pending) continue;
                const std::string_view name = folder.name(entry);
                // A cheap test on the name before a candidate is built; evaluate_query still has
                // the last word.
                if (!screened.may_match(name, false)) continue;
                const LiveFileInfo file{.is_folder = entry.is_folder,
                                        .size = entry.size,
                                        .modified_ms = PendingFolder::time(entry.modified),
                                        .created_ms = PendingFolder::time(entry.created)};
                SearchCandidate candidate = live_search_candidate(prefix + std::string(name), name, file,
                                                                  kNothingKnown);
                // Without the content type, a file of no known extension may be of any kind.
                if (answer->tests_kind && candidate.kind == "other") continue;
                if (request.query && !evaluate_query(candidate, *request.query, request.now, request.utc_offset))
                    continue;
                if (candidate.hidden && !request.include_hidden) continue;
                std::string key = index_path_key(candidate.path);
                if (!in_scope(request, key, folder_key) || !in_answered_location(request, key)) continue;
                PendingMatch& match = out.emplace_back();
                match.key = std::move(key);
                match.item = live_search_item(std::move(candidate), kNothingKnown);
                if (out.size() >= cap) return out;
            }
        }
    }
    return out;
}

// Joins both lists before sorting and cutting the page, so `rows` must come with its items from
// the first place on, not as a page already cut. An entry written since it was matched can be in
// both; its key tells, and the index's row wins. With a total of 5 and three pending, one of them
// among the rows, the new total is 7.
IndexQueryResult merge_pending(IndexQueryResult rows, std::vector<PendingMatch> pending, const IndexQuery& request) {
    std::unordered_set<std::string> row_keys;
    for (const auto& item : rows.items) row_keys.insert(index_path_key(item.path));
    std::vector<SearchItem> all = std::move(rows.items);
    std::uint64_t total = rows.total;
    for (auto& match : pending) {
        if (row_keys.contains(match.key)) continue;
        all.push_back(std::move(match.item));
        ++total;
    }
    const auto [begin, end, order] = page_places(all, request);
    IndexQueryResult out;
    out.total = total;
    // Items are moved out, which relies on `order` naming none of them twice.
    for (std::size_t i = begin; i < end; ++i) out.items.push_back(std::move(all[order[i]]));
    return out;
}

}  // namespace tervane::search::detail
