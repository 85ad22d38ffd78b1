#pragma once
// The rules of the desktop's shared thumbnail cache ($XDG_CACHE_HOME/thumbnails), which every
// program that reads or writes it must apply alike: the size buckets, the file's URI and the MD5
// entry name made of it, and when an entry still describes its file.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tervane::core {

struct ThumbnailBucket {
    std::string_view folder;
    std::uint32_t edge;
};

inline constexpr ThumbnailBucket kThumbnailBuckets[] = {
    {"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}};

// The smallest bucket whose edge is at least `size` (the largest when none is).
const ThumbnailBucket& thumbnail_bucket(std::uint32_t size);

// The file's URI as GLib writes it (g_filename_to_uri): every byte but letters, digits and
// "-._~!$&'()*+,=:@/" escaped as upper-case %XX. Its MD5 names the entry, so it must be the same
// as every other program's.
std::string thumbnail_uri(std::string_view path);
// The lower-case hex MD5 of the URI, and ".png".
std::string thumbnail_file_name(std::string_view uri);

// The PNG text chunks an entry carries.
inline constexpr std::string_view kThumbUriKey = "Thumb::URI";
inline constexpr std::string_view kThumbMTimeKey = "Thumb::MTime";
inline constexpr std::string_view kThumbSizeKey = "Thumb::Size";
inline constexpr std::string_view kThumbMimeKey = "Thumb::Mimetype";

// What an entry must still describe.
struct ThumbnailSubject {
    std::string uri;
    std::int64_t mtime_seconds = 0;
    std::uint64_t size = 0;
    std::string mime;  // written, never compared
};

// An entry counts only when its URI and modification time are the subject's, and its size too
// when it records one.
bool thumbnail_entry_matches(const std::map<std::string, std::string>& texts, const ThumbnailSubject& subject);

}  // namespace tervane::core
