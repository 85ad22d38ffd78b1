#pragma once
// The desktop's shared thumbnail cache ($XDG_CACHE_HOME/thumbnails): one PNG per file and size
// bucket, named and matched by the cache's rules (core/thumbnail_cache_rules.hpp). Other
// programs' entries are read too.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/thumbnail_cache_rules.hpp"
#include "tervane/media/png_encode.hpp"

namespace tervane::preview {

using core::kThumbnailBuckets;
using core::thumbnail_bucket;
using core::thumbnail_entry_matches;
using core::thumbnail_file_name;
using core::thumbnail_uri;
using core::ThumbnailBucket;
using core::ThumbnailSubject;

// The text chunks an entry we write carries: Thumb::URI, Thumb::MTime, Thumb::Size and
// Thumb::Mimetype (when known).
media::PngTexts thumbnail_texts(const ThumbnailSubject& subject);

// The tEXt and uncompressed iTXt chunks of a PNG, by keyword; empty when the bytes are no PNG.
std::map<std::string, std::string> png_text_chunks(std::string_view png);

class ThumbnailStore {
public:
    // `root` is $XDG_CACHE_HOME/thumbnails; empty: nothing is read or written.
    explicit ThumbnailStore(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    std::vector<std::filesystem::path> folders() const;
    // Files inside the cache are never thumbnailed themselves.
    bool holds(const std::filesystem::path& path) const;

    // The PNG bytes of a valid entry of the bucket.
    std::optional<std::string> read(const ThumbnailSubject& subject, const ThumbnailBucket& bucket) const;
    // Written to a temporary name of its own in the bucket (folders 0700, the file 0600) and
    // renamed over the entry; false when any step fails, leaving no temporary file behind.
    bool write(const ThumbnailSubject& subject, const ThumbnailBucket& bucket, std::string_view png) const;
    // Oldest first until the four size folders together hold at most `limit` bytes; `fail/` is
    // never touched.
    void prune(std::uint64_t limit) const;

private:
    std::filesystem::path root_;
};

}  // namespace tervane::preview
