/*
 * Reads a folder entry by entry, gathers the items into a pending batch and hands each full batch
 * to a pipeline. Cancellation and pipeline failure are looked at once per entry, and either one
 * ends the reading without a final batch. The pipeline is finished on both the normal and the
 * stopped path before the summary is completed.
 */
#include "browsing/directory_stream.hpp"

#include "browsing/batch_pipeline.hpp"

#include "tervane/core/json_record_codec.hpp"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace tervane::desktop {

std::size_t effective_batch_size(std::uint64_t requested) {
    // Clamped while still 64 bits wide, so a huge request becomes the maximum instead of being
    // truncated by the cast.
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(requested, 1, kMaxListingBatchSize));
}

core::Result<DirectoryStreamSummary> run_directory_stream(const StreamWork& work) {
    const auto started = work.clock.monotonic_now();
    const auto since_start = [&] {
        return std::chrono::duration<double, std::milli>(work.clock.monotonic_now() - started).count();
    };
    const std::string& folder = work.batches.folder;

    auto metadata = work.source.metadata(folder, true);
    if (!metadata) return core::fail(map_folder_read_error(metadata.error(), folder));
    if (metadata->type != FsEntryType::folder) return core::fail(not_a_folder_error(folder));
    auto enumeration = work.source.open(folder);
    if (!enumeration) return core::fail(map_folder_read_error(enumeration.error(), folder));

    DirectoryStreamSummary summary;
    BatchPipeline pipeline(work.batches);
    std::vector<DirectoryItem> pending;
    pending.reserve(work.batch_size);
    const auto send = [&](bool is_final) {
        // Taken before the first hand-over, so it measures the reading up to that point and not
        // the pipeline's work on the batch.
        if (!summary.first_batch_ms) summary.first_batch_ms = since_start();
        ++summary.batches;
        return pipeline.hand(std::exchange(pending, {}), is_final);
    };

    bool stopped = false;
    while (auto next = (*enumeration)->next()) {
        // Checked after an entry has been fetched, so that entry is dropped on a stop. An empty
        // folder never gets here, which the check after the loop makes up for.
        if (work.cancelled.load(std::memory_order_relaxed) || pipeline.failed()) {
            stopped = true;
            break;
        }
        if (!*next) {
            ++summary.skipped_errors;
            continue;
        }
        pending.push_back(build_directory_item(folder, **next));
        ++summary.items;
        if (pending.size() >= work.batch_size) {
            if (!send(false)) {
                stopped = true;
                break;
            }
            // The exchange in send left a vector with no capacity, so the room is reserved again.
            pending.reserve(work.batch_size);
        }
    }
    // A cancel that lands after the last entry still means the page stopped waiting for this
    // folder: no final batch follows it.
    if (!stopped && work.cancelled.load(std::memory_order_relaxed)) stopped = true;
    // Sent even when nothing is pending: with a batch size of 256, 512 items give two full batches
    // and an empty final one, and an empty folder gives one empty batch.
    const bool final_sent = !stopped && send(true);
    // finish() stands on the left of the || so that it runs even when the stream was stopped
    // early.
    summary.cancelled = !pipeline.finish() || !final_sent;
    // A send that failed ended the stream there, whatever the reading had built meanwhile.
    if (pipeline.failed()) {
        summary.batches = pipeline.batches_tried();
        summary.items = pipeline.items_tried();
    }
    summary.elapsed_ms = since_start();
    return summary;
}

}  // namespace tervane::desktop

// The codecs of the records declared in directory_stream.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::DirectoryStreamSummary>;
}  // namespace tervane::core::json
