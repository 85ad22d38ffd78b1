#pragma once
// The desktop's shared thumbnail cache ($XDG_CACHE_HOME/thumbnails): one PNG per file and size
// bucket, named by the MD5 of the file's URI and valid while its Thumb::URI, Thumb::MTime and
// Thumb::Size text chunks still describe the file. Other programs' entries are read too.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/media/png_encode.hpp"

namespace tervane::preview {

struct ThumbnailBucket {
    std::string_view folder;
    std::uint32_t edge;
};

inline constexpr ThumbnailBucket kThumbnailBuckets[] = {
    {"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}};

// The smallest bucket whose edge is at least `size` (a clamped size: at most 512).
const ThumbnailBucket& thumbnail_bucket(std::uint32_t size);

// The file's URI as GLib writes it (g_filename_to_uri): every byte but letters, digits and
// "-._~!$&'()*+,=:@/" escaped as upper-case %XX. Its MD5 names the entry, so it must be the same
// as every other program's.
std::string thumbnail_uri(std::string_view path);
// The lower-case hex MD5 of the URI, and ".png".
std::string thumbnail_file_name(std::string_view uri);

// What an entry must still describe.
struct ThumbnailSubject {
    std::string uri;
    std::int64_t mtime_seconds = 0;
    std::uint64_t size = 0;
    std::string mime;  // written, never compared
};

// The text chunks an entry we write carries: Thumb::URI, Thumb::MTime, Thumb::Size and
// Thumb::Mimetype (when known).
media::PngTexts thumbnail_texts(const ThumbnailSubject& subject);

// The tEXt and uncompressed iTXt chunks of a PNG, by keyword; empty when the bytes are no PNG.
std::map<std::string, std::string> png_text_chunks(std::string_view png);

// An entry counts only when its URI and modification time are the subject's, and its size too
// when it records one.
bool thumbnail_entry_matches(const std::map<std::string, std::string>& texts, const ThumbnailSubject& subject);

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
