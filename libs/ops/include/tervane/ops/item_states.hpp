#pragma once
// The changing part of a job's items, kept in blocks that snapshots share: a snapshot taken
// under the jobs lock copies one pointer per block, not every item, and a block is copied only
// when it changes while a snapshot still holds it. So the lock's cost per snapshot stays small
// however many items the job has.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
            auto block = std::make_shared<std::vector<ItemState>>();
            for (std::size_t i = first; i < planned.size() && i < first + kBlockItems; ++i) {
                const JobItem& item = planned[i];
                block->push_back({item.status, item.bytes_done, item.bytes_total, item.kind, std::nullopt, item.error});
            }
            blocks_.push_back(std::move(block));
        }
    }

    std::size_t size() const { return size_; }
    const ItemState& operator[](std::size_t index) const {
        return (*blocks_[index / kBlockItems])[index % kBlockItems];
    }

    // Only under the lock that guards the owner; copies the block first while a snapshot holds it.
    ItemState& edit(std::size_t index) {
        auto& block = blocks_[index / kBlockItems];
        if (block.use_count() > 1)
            block = std::make_shared<std::vector<ItemState>>(*block);
        else
            // The last snapshot's reads of the block happen before it let go of it.
            std::atomic_thread_fence(std::memory_order_acquire);
        return (*block)[index % kBlockItems];
    }

private:
    std::vector<std::shared_ptr<std::vector<ItemState>>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace tervane::ops
