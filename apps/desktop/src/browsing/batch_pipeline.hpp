#pragma once
// A listing's batches enriched and sent on a thread of their own while the folder is still being
// read: reading and sending cost about the same, so a large folder takes the time of the slower
// half instead of both. The batches still go out one after another, in the order handed.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "browsing/listing_enrichment.hpp"

namespace tervane::desktop {

// Batches handed and not yet sent, at most: the reading waits beyond it.
inline constexpr std::size_t kBatchesInFlight = 8;

class BatchPipeline {
public:
    explicit BatchPipeline(const EnrichmentContext& context) : context_(context) {}
    // Waits for the batches handed; call finish to learn whether they went.
    ~BatchPipeline();
    BatchPipeline(const BatchPipeline&) = delete;
    BatchPipeline& operator=(const BatchPipeline&) = delete;

    // Hands a batch on. The first batches go to the thread, which starts with the first batch
    // that is not final; a folder of one batch is sent here. False once a send has failed: the
    // batch is then dropped.
    bool hand(std::vector<DirectoryItem> items, bool is_final);
    // Waits until every batch handed has been sent or dropped; false when a send failed.
    bool finish();
    // Read once per entry by the reading, which stops when a send has failed.
    bool failed();

    // Up to the send that failed, when one did: what the reading would have counted had it sent
    // every batch itself and stopped there.
    std::uint32_t batches_tried() const { return batches_tried_; }
    std::uint64_t items_tried() const { return items_tried_; }

private:
    struct Batch {
        std::vector<DirectoryItem> items;
        bool is_final = false;
    };
    void send(Batch batch);  // on one thread at a time, under no lock; counts before it sends
    void run();

    const EnrichmentContext& context_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> queue_;
    bool ended_ = false;  // no more batches come
    bool failed_ = false;
    std::uint32_t batches_tried_ = 0;
    std::uint64_t items_tried_ = 0;
    std::thread thread_;
};

}  // namespace tervane::desktop
