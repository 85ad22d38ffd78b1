#pragma once
// What the search needs of every index row to decide name, folder, tag, comment, kind,
// extension and flag tests, held in memory: a query made only of those is answered by scanning
// a few tens of megabytes instead of reading and deciding rows through the database. A table is
// a snapshot of the files table at one moment; the cache that holds it says when it is current.

#include <cstdint>
#include <limits>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "row_set.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::search::detail {

// The folded tags and comment of a row that has any.
struct NameTableNotes {
    std::vector<std::string> tags;
    std::string comment;
};

class NameTable {
public:
    // Reads every row of the files table through `db`, in one read of the caller's transaction.
    // Nothing when a row cannot be held (a name never folded, more kinds or extensions than the
    // table counts) or when `stop` is asked for.
    static core::Result<std::optional<NameTable>> load(core::sqlite::Database& db, const std::stop_token& stop);

    // Rows are in ascending id order.
    std::size_t rows() const { return ids_.size(); }
    std::int64_t id(std::size_t row) const { return ids_[row]; }
    std::optional<std::size_t> row_of(std::int64_t id) const;
    // The row's place among the folded names in byte order; equal names share one. So too the
    // place of its kind among the kinds, and of its folded folder among the folded folders.
    std::uint32_t name_rank(std::size_t row) const { return name_rank_[row]; }
    std::uint32_t kind_rank(std::size_t row) const { return kind_rank_[kind_of_[row]]; }
    std::uint32_t folder_rank(std::size_t row) const { return folder_rank_[folder_of_[row]]; }
    std::uint64_t size(std::size_t row) const { return sizes_[row]; }
    std::optional<std::int64_t> modified(std::size_t row) const { return time(modified_[row]); }
    std::optional<std::int64_t> created(std::size_t row) const { return time(created_[row]); }
    bool any_content() const { return content_rows_ > 0; }

    RowSet all() const { return RowSet(rows(), true); }
    RowSet none() const { return RowSet(rows(), false); }
    // Rows whose folded name holds the folded text.
    RowSet names_containing(std::string_view folded) const;
    // Rows whose folder, folded, holds the folded text.
    RowSet folders_containing(std::string_view folded) const;
    // Rows whose folder (its host key and its folded text) passes the test.
    template <class Test>
    RowSet in_folders(Test&& test) const {
        std::vector<bool> passes(folders_.size());
        bool any = false;
        for (std::size_t f = 0; f < folders_.size(); ++f) {
            passes[f] = test(folders_[f].key, folder_fold(f));
            any = any || passes[f];
        }
        return rows_of_folders(passes, any);
    }
    // Rows with tags or a comment whose notes pass the test.
    template <class Test>
    RowSet noted(Test&& test) const {
        RowSet out = none();
        for (const auto& [row, notes] : notes_)
            if (test(notes)) out.insert(row);
        return out;
    }
    // Rows that pass a test of their place in the table.
    template <class Test>
    RowSet rows_where(Test&& test) const {
        RowSet out = none();
        for (std::size_t row = 0; row < rows(); ++row)
            if (test(row)) out.insert(row);
        return out;
    }
    RowSet with_extension_in(const std::vector<std::string>& extensions) const;
    template <class Test>
    RowSet with_kind(Test&& test) const {
        std::vector<bool> passes(kinds_.size());
        for (std::size_t k = 0; k < kinds_.size(); ++k) passes[k] = test(kinds_[k]);
        return rows_where([&](std::size_t row) { return passes[kind_of_[row]]; });
    }
    const RowSet& hidden() const { return hidden_; }
    const RowSet& system() const { return system_; }

private:
    struct Folder {
        std::string key;
        std::uint32_t fold_start = 0;  // into folder_folds_
    };

    // A time the row does not have.
    static constexpr std::int64_t kNoTime = std::numeric_limits<std::int64_t>::min();
    static std::optional<std::int64_t> time(std::int64_t stored) {
        return stored == kNoTime ? std::nullopt : std::optional(stored);
    }

    std::string_view folder_fold(std::size_t folder) const;
    RowSet rows_of_folders(const std::vector<bool>& passes, bool any) const;

    std::vector<std::int64_t> ids_;
    // Every folded name followed by a zero byte, which no name holds, so an occurrence of a
    // needle without one never spans two rows; the starts have one more entry than there are rows.
    std::string names_;
    std::vector<std::uint32_t> name_starts_;
    std::vector<std::uint32_t> name_rank_;
    std::vector<std::uint64_t> sizes_;
    std::vector<std::int64_t> modified_;
    std::vector<std::int64_t> created_;
    std::vector<std::uint32_t> folder_of_;
    std::vector<Folder> folders_;
    std::string folder_folds_;  // as names_
    std::vector<std::uint32_t> folder_starts_;
    std::vector<std::string> kinds_;
    std::vector<std::uint8_t> kind_of_;
    std::vector<std::uint32_t> kind_rank_;    // per kind
    std::vector<std::uint32_t> folder_rank_;  // per folder
    std::vector<std::string> extensions_;     // ASCII letters lowered
    std::vector<std::uint16_t> extension_of_;
    RowSet hidden_{0, false};
    RowSet system_{0, false};
    std::unordered_map<std::uint32_t, NameTableNotes> notes_;
    std::size_t content_rows_ = 0;
};

}  // namespace tervane::search::detail
