/*
 * Decodes small ZIP entries on worker threads while the job's thread takes them in order. add
 * queues rows, each worker claims the next one and fills the slot of the same index, and take
 * waits for that slot and empties it. The queue and its counters are shared under one mutex, and
 * one condition variable wakes both sides. Rows are known by address, so take must be given the
 * same pointer target that add was.
 */
#include "zip_read_ahead.hpp"

#include <algorithm>
#include <cstring>

#include "tervane/core/log.hpp"

namespace tervane::archive {
namespace {

constexpr std::size_t kMostWorkers = 4;

// The decoded bytes, taken whole: the size guard has already held them to the row.
class TextSink final : public ByteSink {
public:
    explicit TextSink(std::uint64_t size) { text_.reserve(static_cast<std::size_t>(size)); }
    core::Expected<void, core::IoError> write_all(std::string_view bytes) override {
        text_ += bytes;
        return {};
    }
    core::Expected<void, core::IoError> flush() override { return {}; }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace

core::Result<std::size_t> TextSource::read(char* into, std::size_t size) {
    // At the end of the text the count is 0, which tells the reader that nothing is left.
    const std::size_t count = std::min(size, text_.size() - at_);
    std::memcpy(into, text_.data() + at_, count);
    at_ += count;
    return count;
}

core::Result<std::string_view> TextSource::read_view(std::span<char> scratch) {
    // The view points into the text itself; scratch only sets how much is handed out.
    const std::string_view rest = std::string_view(text_).substr(at_, scratch.size());
    at_ += rest.size();
    return rest;
}

bool readable_ahead(const ArchiveIndexEntry& row) {
    return !row.encrypted && !row.is_dir && !row.is_symlink && !row.is_hardlink && !row.is_special &&
           row.size <= kReadAheadEntryBytes;
}

ZipReadAhead::ZipReadAhead(const ArchiveIndex& index) : index_(index) {
    // Half the hardware threads, from 1 to 4: 8 or more give 4, and an unknown count, reported as
    // 0, gives 1.
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, kMostWorkers);
    workers_.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

ZipReadAhead::~ZipReadAhead() {
    {
        const std::lock_guard guard(mutex_);
        // Set under the mutex so that a worker between its test and its sleep cannot miss the
        // wake-up.
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void ZipReadAhead::add(const std::vector<const ArchiveIndexEntry*>& rows) {
    {
        const std::lock_guard guard(mutex_);
        // rows_ only grows, so an index a worker holds stays valid. With 10 rows, 4 taken and
        // next_ at 7, adding 5 drops rows 4 to 9 and sets both counters to 10.
        for (std::size_t passed = taken_; passed < rows_.size(); ++passed) slots_[passed] = Slot{};
        taken_ = rows_.size();
        next_ = std::max(next_, taken_);
        rows_.insert(rows_.end(), rows.begin(), rows.end());
        slots_.resize(rows_.size());
    }
    changed_.notify_all();
}

void ZipReadAhead::work() {
    // A handle that cannot be had leaves the rows this worker takes to the serial read.
    auto handle = open_zip_handle(index_.archive_path);
    while (true) {
        std::size_t at = 0;
        const ArchiveIndexEntry* row_at = nullptr;
        {
            std::unique_lock guard(mutex_);
            // With taken_ at 5, rows up to index 20 may be claimed, which bounds the decoded bytes
            // waiting in memory.
            changed_.wait(guard,
                          [&] { return stopping_ || (next_ < rows_.size() && next_ < taken_ + kReadAheadEntries); });
            if (stopping_) return;
            at = next_++;
            row_at = rows_[at];
        }
        std::optional<core::Result<std::string>> result;
        if (handle) {
            const ArchiveIndexEntry& row = *row_at;
            TextSink sink(row.size);
            try {
                auto copied = copy_zip_entry(handle->get(), index_, row, std::nullopt,
                                             ExtractRequest{.entry_path = row.path, .sink = sink});
                if (copied)
                    result = sink.take();
                else
                    result = core::Result<std::string>(core::fail(std::move(copied).error()));
            } catch (...) {
                // Left to the serial read, which reports what it meets itself.
                core::log_warn("tervane_archive", "a ZIP entry read ahead failed; it is read again in turn");
            }
        }
        {
            const std::lock_guard guard(mutex_);
            // A row passed over while it was being decoded is behind taken_ now, and its bytes are
            // dropped. Otherwise the slot is marked done even without a result, or take would wait
            // for ever.
            if (at >= taken_) {
                slots_[at].done = true;
                slots_[at].result = std::move(result);
            }
        }
        changed_.notify_all();
    }
}

std::optional<core::Result<std::string>> ZipReadAhead::take(const ArchiveIndexEntry& row) {
    std::unique_lock guard(mutex_);
    const auto given = std::find(rows_.begin() + static_cast<std::ptrdiff_t>(taken_), rows_.end(), &row);
    if (given == rows_.end()) return std::nullopt;
    const auto at = static_cast<std::size_t>(given - rows_.begin());
    for (std::size_t passed = taken_; passed < at; ++passed) slots_[passed] = Slot{};
    // Not at + 1 yet: the worker stores a result only for rows from taken_ on, so the row being
    // waited for must still count as ahead.
    taken_ = at;
    changed_.notify_all();
    changed_.wait(guard, [&] { return slots_[at].done; });
    auto result = std::move(slots_[at].result);
    slots_[at] = Slot{};
    // Moving past the row lets the workers claim one more.
    taken_ = at + 1;
    guard.unlock();
    changed_.notify_all();
    return result;
}

}  // namespace tervane::archive
