#pragma once
// The count of rows with content as the store's connection leaves them, so that the status need
// not read every row for it each time. A batch of records tells what it changes; any other change
// of the files table, or a commit by another connection, makes the count unknown until a count
// over every row sets it again. Every member is used under the store's lock.

#include <cstdint>
#include <optional>

namespace tervane::search::detail {

class ContentRowTally {
public:
    // Where the tally stood when a count over every row took its snapshot.
    struct Mark {
        std::uint64_t unknowns = 0;
        std::int64_t running = 0;
        std::optional<std::int64_t> data_version;
    };

    // The count now, when it is known; `data_version` is the connection's now.
    std::optional<std::uint64_t> known(std::optional<std::int64_t> data_version) {
        if (!data_version || data_version != data_version_) ++unknowns_;
        data_version_ = data_version;
        if (!base_ || base_unknowns_ != unknowns_) return std::nullopt;
        const std::int64_t count = *base_ + running_;
        return count < 0 ? 0 : static_cast<std::uint64_t>(count);
    }
    // Taken right after `known`, in the same hold of the lock.
    Mark mark() const { return {unknowns_, running_, data_version_}; }
    // The count read in the snapshot `mark` was taken with; kept when nothing untold came since.
    void settle(const Mark& mark, std::uint64_t counted) {
        if (mark.unknowns != unknowns_ || mark.data_version != data_version_) return;
        base_ = static_cast<std::int64_t>(counted) - mark.running;
        base_unknowns_ = unknowns_;
    }

    // A batch's writes, whose changes of the content count it tells.
    void begin_batch() {
        in_batch_ = true;
        pending_ = 0;
    }
    void add(std::int64_t delta) { pending_ += delta; }
    void end_batch(bool committed) {
        in_batch_ = false;
        if (committed)
            running_ += pending_;
        else
            ++unknowns_;
    }

    // From the connection's row hook, and for changes the hook does not see.
    void note_change() {
        if (!in_batch_) ++unknowns_;
    }
    void note_untold_change() { ++unknowns_; }

private:
    bool in_batch_ = false;
    std::int64_t pending_ = 0;
    std::int64_t running_ = 0;
    std::uint64_t unknowns_ = 0;
    std::optional<std::int64_t> base_;
    std::uint64_t base_unknowns_ = 0;
    std::optional<std::int64_t> data_version_;
};

}  // namespace tervane::search::detail
