#pragma once
// The listing stream: reads a folder in the order the file system gives and sends its items in
// enriched batches while the reading goes on, ending with a final batch unless it was stopped.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "browsing/folder_source.hpp"
#include "browsing/listing_enrichment.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

// The page asks for 256; a batch never holds more than this.
inline constexpr std::uint64_t kMaxListingBatchSize = 5000;

struct DirectoryStreamSummary {
    std::uint64_t items = 0;
    std::uint32_t batches = 0;
    bool cancelled = false;
    std::uint64_t skipped_errors = 0;
    double elapsed_ms = 0;
    std::optional<double> first_batch_ms;  // null when no batch went

    bool operator==(const DirectoryStreamSummary&) const = default;
};

// 0 reads as 1; above kMaxListingBatchSize reads as that.
std::size_t effective_batch_size(std::uint64_t requested);

struct StreamWork {
    FolderSource& source;
    const core::Clock& clock;
    const std::atomic<bool>& cancelled;  // read once per entry
    std::size_t batch_size = 1;
    EnrichmentContext batches;
};

// The blocking body. Fails only before the first entry is read (the folder cannot be read or is
// not a folder); later failures of single entries are counted and skipped.
core::Result<DirectoryStreamSummary> run_directory_stream(const StreamWork& work);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::DirectoryStreamSummary> {
    using T = desktop::DirectoryStreamSummary;
    static constexpr std::string_view name = "DirectoryStreamSummary";
    static constexpr auto list = std::tuple{
        field("items", &T::items, required),          field("batches", &T::batches, required),
        field("cancelled", &T::cancelled, required),  field("skippedErrors", &T::skipped_errors, required),
        field("elapsedMs", &T::elapsed_ms, required), field("firstBatchMs", &T::first_batch_ms, required),
    };
};

extern template struct Codec<desktop::DirectoryStreamSummary>;

}  // namespace tervane::core::json
