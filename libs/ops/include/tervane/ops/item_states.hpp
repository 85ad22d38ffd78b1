#pragma once
// The changing part of a job's items, kept in blocks that snapshots share: a snapshot taken
// under the jobs lock copies one pointer per block, not every item, and a block is copied only
// when it changes while a snapshot still holds it. So the lock's cost per snapshot stays small
// however many items the job has. The owner also notes which items changed since it last took
// them, so that a progress update carries those items only.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tervane/ops/operation_records.hpp"

namespace tervane::ops {

struct ItemState {
    JobItemStatus status = JobItemStatus::pending;
    std::uint64_t bytes_done = 0;
    std::uint64_t bytes_total = 0;
    std::string kind;
    std::optional<std::string> written;  // a done item's path, where it differs from the plan
    std::optional<JobErrorRecord> error;
};

class ItemStates {
public:
    static constexpr std::size_t kBlockItems = 256;

    ItemStates() = default;
    explicit ItemStates(const std::vector<JobItem>& planned) : size_(planned.size()) {
        for (std::size_t first = 0; first < planned.size(); first += kBlockItems) {
            auto block = std::make_shared<Block>();
            for (std::size_t i = first; i < planned.size() && i < first + kBlockItems; ++i) {
                const JobItem& item = planned[i];
                block->items.push_back(
                    {item.status, item.bytes_done, item.bytes_total, item.kind, std::nullopt, item.error});
            }
            blocks_.push_back(std::move(block));
        }
    }
    // A copy (a snapshot) shares the blocks but not the owner's note of changes.
    ItemStates(const ItemStates& other) : blocks_(other.blocks_), size_(other.size_) {}
    ItemStates(ItemStates&&) noexcept = default;
    // Through the destructor, so that every holder lets go of its blocks the same way.
    ItemStates& operator=(ItemStates other) noexcept {
        blocks_.swap(other.blocks_);
        std::swap(size_, other.size_);
        changed_.swap(other.changed_);
        marked_.swap(other.marked_);
        return *this;
    }
    ~ItemStates() {
        for (const auto& block : blocks_)
            if (block) block->let_go.fetch_add(1, std::memory_order_release);
    }

    std::size_t size() const { return size_; }
    const ItemState& operator[](std::size_t index) const {
        return blocks_[index / kBlockItems]->items[index % kBlockItems];
    }

    // Only under the lock that guards the owner; copies the block first while a snapshot holds it.
    ItemState& edit(std::size_t index) {
        note_changed(index);
        auto& block = blocks_[index / kBlockItems];
        if (block.use_count() > 1)
            block = std::make_shared<Block>(block->items);
        else
            // The last snapshot's reads of the block happen before it let go of it (an acquire of
            // its release, which the thread sanitizer follows where it does not follow a fence).
            (void)block->let_go.load(std::memory_order_acquire);
        return block->items[index % kBlockItems];
    }

    // The items edited since the last call, in the order first edited; the note starts afresh.
    std::vector<std::size_t> take_changed() {
        for (const std::size_t index : changed_) marked_[index] = false;
        return std::exchange(changed_, {});
    }

private:
    void note_changed(std::size_t index) {
        if (marked_.size() < size_) marked_.resize(size_);
        if (marked_[index]) return;
        marked_[index] = true;
        changed_.push_back(index);
    }

    struct Block {
        Block() = default;
        explicit Block(std::vector<ItemState> copied) : items(std::move(copied)) {}
        std::vector<ItemState> items;
        std::atomic<std::uint32_t> let_go{0};  // released by each holder as it lets go
    };

    std::vector<std::shared_ptr<Block>> blocks_;
    std::size_t size_ = 0;
    std::vector<std::size_t> changed_;
    std::vector<bool> marked_;  // by index: whether it is in changed_
};

}  // namespace tervane::ops
