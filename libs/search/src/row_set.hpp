#pragma once
// A set of rows of a table held in memory, one bit per row, combined a word at a time.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tervane::search::detail {

class RowSet {
public:
    RowSet(std::size_t size, bool all) : size_(size), words_((size + 63) / 64, all ? ~std::uint64_t{0} : 0) { trim(); }

    std::size_t size() const { return size_; }
    void insert(std::size_t row) { words_[row / 64] |= std::uint64_t{1} << (row % 64); }
    bool contains(std::size_t row) const { return (words_[row / 64] >> (row % 64)) & 1U; }

    RowSet& operator&=(const RowSet& other) {
        for (std::size_t i = 0; i < words_.size(); ++i) words_[i] &= other.words_[i];
        return *this;
    }
    RowSet& operator|=(const RowSet& other) {
        for (std::size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
        return *this;
    }
    void remove(const RowSet& other) {
        for (std::size_t i = 0; i < words_.size(); ++i) words_[i] &= ~other.words_[i];
    }
    void invert() {
        for (auto& word : words_) word = ~word;
        trim();
    }

    std::size_t count() const {
        std::size_t total = 0;
        for (const auto word : words_) total += static_cast<std::size_t>(std::popcount(word));
        return total;
    }

    // Calls `visit(row)` for each row in ascending order while it answers true.
    template <class Visit>
    void visit_ascending(Visit&& visit) const {
        for (std::size_t i = 0; i < words_.size(); ++i)
            for (std::uint64_t word = words_[i]; word != 0; word &= word - 1)
                if (!visit(i * 64 + static_cast<std::size_t>(std::countr_zero(word)))) return;
    }

    // Keeps the `count` lowest rows only.
    void keep_first(std::size_t count) {
        std::size_t kept = 0;
        for (auto& word : words_) {
            const auto here = static_cast<std::size_t>(std::popcount(word));
            if (kept + here <= count) {
                kept += here;
                continue;
            }
            std::uint64_t lowest = 0;
            for (std::uint64_t rest = word; kept < count; rest &= rest - 1, ++kept) lowest |= rest & (~rest + 1);
            word = lowest;
        }
    }

private:
    // Bits past the last row stay clear, so counts and inversions see rows only.
    void trim() {
        if (size_ % 64 != 0 && !words_.empty()) words_.back() &= (std::uint64_t{1} << (size_ % 64)) - 1;
    }

    std::size_t size_;
    std::vector<std::uint64_t> words_;
};

}  // namespace tervane::search::detail
