/*
 * Loads the files table into parallel columns indexed by row, and answers text, folder and
 * extension tests with sets of rows. load() builds everything in one pass, then closes the start
 * lists and computes the ranks, which need the finished texts. Names lie end to end in one string,
 * so a single substring scan covers many rows and each hit is mapped back to its row. Folders,
 * kinds and extensions are stored once per distinct value, so a test runs once per value and the
 * rows only look up its answer.
 */
#include "name_table.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <thread>

#include "substring_scan.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/search/fold_text.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"

namespace tervane::search::detail {
namespace {

namespace sql = core::sqlite;

// load() reads these columns by position, 0 to 12, so the list and its column numbers must change
// together. The order by id is what lets row_of() search by halves.
constexpr std::string_view kSelectRows =
    "SELECT id, name_fold, folder, kind, extension, hidden, system, tags_json, comment, content_indexed, size, "
    "modified_ms, created_ms FROM files ORDER BY id";

// Reading stops to look at the stop request this often.
constexpr std::size_t kRowsBetweenStopChecks = 4096;

// The index of `text` in `values`, added when new; nothing past `limit` values.
std::optional<std::size_t> intern(std::vector<std::string>& values,
                                  std::unordered_map<std::string, std::size_t>& places, std::string text,
                                  std::size_t limit) {
    // A known text is found even when the list is full; only a new one is refused.
    if (auto known = places.find(text); known != places.end()) return known->second;
    if (values.size() >= limit) return std::nullopt;
    places.emplace(text, values.size());
    values.push_back(std::move(text));
    return values.size() - 1;
}

// The start is noted before the text grows, so it points at the entry's first byte. The caller
// adds one closing start after the last entry.
void append_entry(std::string& text, std::vector<std::uint32_t>& starts, std::string_view entry) {
    starts.push_back(static_cast<std::uint32_t>(text.size()));
    text.append(entry);
    text.push_back('\0');
}

// Calls `hit(entry)` for each entry from `first` to before `end` of a zero-separated text that
// holds the needle, once or more per entry, in ascending order.
template <class Hit>
void entries_containing(std::string_view text, const std::vector<std::uint32_t>& starts, std::size_t first,
                        std::size_t end, std::string_view needle, Hit&& hit) {
    // Needs starts[end] to exist, which the closing start provides when `end` is the number of
    // entries. Hits are counted from the start of this slice, hence the offset added back below.
    const std::size_t offset = starts[first];
    std::size_t entry = first;
    for_each_occurrence(text.substr(offset, starts[end] - offset), needle, [&](std::size_t found) {
        const std::size_t at = offset + found;
        // The entry is the last one starting at or before `at`: found by steps that double from
        // the last hit's entry, then a search of the last step.
        std::size_t step = 1;
        // Say the last hit was in entry 0 and this one is in entry 5. The steps move `entry` to 1,
        // 2 and 4 with `next` at 8, whose start lies past the hit; the search between 4 and 8 then
        // finds 6 as the first later start, and one less is 5. This relies on hits coming in
        // ascending order, since `entry` never moves back.
        std::size_t next = entry + 1;
        while (next < end && starts[next] <= at) {
            entry = next;
            next = std::min(entry + step, end);
            step *= 2;
        }
        entry = static_cast<std::size_t>(std::upper_bound(starts.begin() + static_cast<std::ptrdiff_t>(entry),
                                                          starts.begin() + static_cast<std::ptrdiff_t>(next), at) -
                                         starts.begin()) -
                1;
        hit(entry);
    });
}

// The extra 1 taken off is the zero byte. The view points into `text` and lasts only while that is
// unchanged.
std::string_view entry(std::string_view text, const std::vector<std::uint32_t>& starts, std::size_t index) {
    return text.substr(starts[index], starts[index + 1] - starts[index] - 1);
}

// Each text's place among the texts in byte order; equal texts share one.
template <class Text>
std::vector<std::uint32_t> ranks(std::size_t count, Text&& text) {
    // The texts "b", "a", "b" get the ranks 1, 0, 1: the place moves on only when the text differs
    // from the one before it in sorted order.
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0U);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return text(a) < text(b); });
    std::vector<std::uint32_t> rank(count);
    std::uint32_t place = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && text(order[i]) != text(order[i - 1])) ++place;
        rank[order[i]] = place;
    }
    return rank;
}

// Names of a large table are scanned in this many parts at once, one thread each: the scan is
// bound by memory reads, which several cores make faster together.
constexpr std::size_t kScanParts = 4;
// 4 MiB. Names totalling less than 8 MiB are scanned in one part, and from 16 MiB on in all four.
constexpr std::size_t kBytesPerScanPart = std::size_t{4} << 20;

}  // namespace

// A database failure is an error, while a stop or a row that does not fit gives an empty optional.
// The table is local until the end, so a half-filled one is never handed out.
core::Result<std::optional<NameTable>> NameTable::load(sql::Database& db, const std::stop_token& stop) {
    auto select = db.prepare(kSelectRows);
    if (!select) return core::unexpected(index_db_error(select.error()));
    NameTable table;
    std::unordered_map<std::string, std::size_t> folder_places, kind_places, extension_places;
    std::vector<std::string> folder_texts;
    // Kept as lists for now, because a RowSet is sized by the row count, known only after the last
    // row.
    std::vector<std::size_t> hidden_rows, system_rows;
    for (std::size_t read = 0;; ++read) {
        // True for the first pass too, so a stop already requested ends the load before a row is
        // read.
        if (read % kRowsBetweenStopChecks == 0 && stop.stop_requested()) return std::nullopt;
        auto step = select->step();
        if (!step) return core::unexpected(index_db_error(step.error()));
        if (!*step) break;
        if (select->column_is_null(1)) return std::nullopt;
        const std::string name_fold = select->column_text(1);
        // Offsets are 32 bits wide; an index this large is left to the database.
        if (name_fold.find('\0') != std::string::npos ||
            table.names_.size() + name_fold.size() + 1 > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        // Each per-row column gets exactly one push per row, which keeps this index valid in all
        // of them.
        const std::size_t row = table.ids_.size();
        table.ids_.push_back(select->column_int64(0));
        append_entry(table.names_, table.name_starts_, name_fold);

        std::string folder = select->column_text(2);
        // A grown list means the folder is new. Its key and folded text are then added at the same
        // index that intern() gave it.
        const std::size_t folders_before = folder_texts.size();
        const auto folder_index = intern(folder_texts, folder_places, std::move(folder),
                                         std::numeric_limits<std::uint32_t>::max());
        if (!folder_index) return std::nullopt;
        if (folder_texts.size() > folders_before) {
            const std::string& text = folder_texts.back();
            table.folders_.push_back({index_path_key(text), static_cast<std::uint32_t>(table.folder_folds_.size())});
            append_entry(table.folder_folds_, table.folder_starts_, fold_text(text));
        }
        table.folder_of_.push_back(static_cast<std::uint32_t>(*folder_index));

        // Limits of 256 kinds and 65536 extensions make the highest index 255 and 65535, the
        // largest their column types hold. Extensions are lowered first, so "JPG" and "jpg" share
        // one place.
        const auto kind = intern(table.kinds_, kind_places, select->column_text(3),
                                 std::numeric_limits<std::uint8_t>::max() + std::size_t{1});
        const auto extension = intern(table.extensions_, extension_places, core::ascii_lower(select->column_text(4)),
                                      std::numeric_limits<std::uint16_t>::max() + std::size_t{1});
        if (!kind || !extension) return std::nullopt;
        table.kind_of_.push_back(static_cast<std::uint8_t>(*kind));
        table.extension_of_.push_back(static_cast<std::uint16_t>(*extension));
        if (select->column_int64(5) != 0) hidden_rows.push_back(row);
        if (select->column_int64(6) != 0) system_rows.push_back(row);

        const std::string tags_json = select->column_text(7);
        std::string comment = select->column_text(8);
        // Rows without tags or comment get no entry, which keeps noted() short. Tags that do not
        // parse count as none.
        if (tags_json != "[]" || !comment.empty()) {
            NameTableNotes notes;
            for (auto& tag : parse_tags_json(tags_json).value_or(std::vector<std::string>{}))
                notes.tags.push_back(fold_text(tag));
            notes.comment = fold_text(comment);
            table.notes_.emplace(static_cast<std::uint32_t>(row), std::move(notes));
        }
        if (select->column_int64(9) != 0) ++table.content_rows_;
        // As the rows are answered: a negative size is 0.
        table.sizes_.push_back(static_cast<std::uint64_t>(std::max<std::int64_t>(0, select->column_int64(10))));
        table.modified_.push_back(select->column_is_null(11) ? kNoTime : select->column_int64(11));
        table.created_.push_back(select->column_is_null(12) ? kNoTime : select->column_int64(12));
    }
    // Closes the last name: entry() reads the start after the one it is asked for, so this must
    // come before the ranks are computed.
    table.name_starts_.push_back(static_cast<std::uint32_t>(table.names_.size()));
    table.hidden_ = table.none();
    for (const auto row : hidden_rows) table.hidden_.insert(row);
    table.system_ = table.none();
    for (const auto row : system_rows) table.system_.insert(row);
    table.folder_starts_.push_back(static_cast<std::uint32_t>(table.folder_folds_.size()));

    const auto name = [&](std::size_t row) { return entry(table.names_, table.name_starts_, row); };
    table.name_rank_ = ranks(table.rows(), name);
    table.kind_rank_ = ranks(table.kinds_.size(),
                             [&](std::size_t kind) { return std::string_view(table.kinds_[kind]); });
    // Ranked by folded text, so two folders that differ only in what folding removes share a rank.
    table.folder_rank_ = ranks(table.folders_.size(), [&](std::size_t folder) { return table.folder_fold(folder); });
    return std::optional<NameTable>(std::move(table));
}

// An id that is absent gives nothing, also in an empty table.
std::optional<std::size_t> NameTable::row_of(std::int64_t id) const {
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (at == ids_.end() || *at != id) return std::nullopt;
    return static_cast<std::size_t>(at - ids_.begin());
}

std::string_view NameTable::folder_fold(std::size_t folder) const {
    return entry(folder_folds_, folder_starts_, folder);
}

// An empty text is contained in every name, so it selects all rows without a scan.
RowSet NameTable::names_containing(std::string_view folded) const {
    if (folded.empty()) return all();
    const std::size_t parts = std::clamp<std::size_t>(names_.size() / kBytesPerScanPart, 1, kScanParts);
    // One set per part, each as long as the whole table, so the threads write to separate sets and
    // need no lock.
    std::vector<RowSet> found(parts, none());
    const auto scan_part = [&](std::size_t part) {
        // Ten rows in four parts split as 0 to 2, 2 to 5, 5 to 7 and 7 to 10, each end excluded.
        // Neighbours compute their shared bound alike, so no row is skipped or scanned twice.
        entries_containing(names_, name_starts_, rows() * part / parts, rows() * (part + 1) / parts, folded,
                           [&](std::size_t row) { found[part].insert(row); });
    };
    {
        // The block's end joins the helpers, so every part is complete before the sets are merged.
        // The calling thread scans part 0 itself.
        std::vector<std::jthread> helpers;
        for (std::size_t part = 1; part < parts; ++part) helpers.emplace_back(scan_part, part);
        scan_part(0);
    }
    for (std::size_t part = 1; part < parts; ++part) found.front() |= found[part];
    return std::move(found.front());
}

RowSet NameTable::folders_containing(std::string_view folded) const {
    if (folded.empty()) return all();
    std::vector<bool> passes(folders_.size());
    bool any = false;
    entries_containing(folder_folds_, folder_starts_, 0, folders_.size(), folded, [&](std::size_t folder) {
        passes[folder] = true;
        any = true;
    });
    return rows_of_folders(passes, any);
}

// `any` spares the pass over all rows when no folder passed.
RowSet NameTable::rows_of_folders(const std::vector<bool>& passes, bool any) const {
    if (!any) return none();
    return rows_where([&](std::size_t row) { return passes[folder_of_[row]]; });
}

// The stored extensions have their ASCII letters lowered and are compared exactly, so the caller's
// must be lowered too. One that no row has adds nothing.
RowSet NameTable::with_extension_in(const std::vector<std::string>& extensions) const {
    std::vector<bool> passes(extensions_.size());
    for (std::size_t e = 0; e < extensions_.size(); ++e)
        passes[e] = std::find(extensions.begin(), extensions.end(), extensions_[e]) != extensions.end();
    return rows_where([&](std::size_t row) { return passes[extension_of_[row]]; });
}

}  // namespace tervane::search::detail
