#pragma once
// Turns one batch of raw items into enriched entries (kind labels, tags, comments, folder
// customisations, link targets, cached properties) and sends it on the stream's channel.

#include <string>
#include <vector>

#include "browsing/directory_entry.hpp"
#include "browsing/listing_lookups.hpp"

namespace tervane::desktop {

// One message on a listing channel.
struct DirectoryBatch {
    std::string request_id;
    std::vector<DirectoryEntry> entries;
    bool is_final = false;

    bool operator==(const DirectoryBatch&) const = default;
};

// Where a stream's batches go, as compact JSON; false when the batch could not be delivered.
class BatchSink {
public:
    virtual ~BatchSink() = default;
    virtual bool send(std::string compact_json) = 0;
};

struct EnrichmentContext {
    ContentLookups& content;
    LinkInfoReader& links;
    bool portable_sync = false;
    std::string folder;  // as requested
    std::string request_id;
    BatchSink& sink;
};

// The entries of a batch: the content store is asked once per question for the whole batch
// (folder customisations only when the batch holds folders, the metadata cache only when it
// holds files).
std::vector<DirectoryEntry> enrich_items(const EnrichmentContext& context, std::vector<DirectoryItem> items);

// Enriches, writes and sends; true when the sink took the batch.
bool enrich_and_send_batch(const EnrichmentContext& context, std::vector<DirectoryItem> items, bool is_final);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::DirectoryBatch> {
    using T = desktop::DirectoryBatch;
    static constexpr std::string_view name = "DirectoryBatch";
    static constexpr auto list = std::tuple{
        field("requestId", &T::request_id, required),
        field("entries", &T::entries, required),
        field("isFinal", &T::is_final, required),
    };
};

extern template struct Codec<desktop::DirectoryBatch>;

}  // namespace tervane::core::json
