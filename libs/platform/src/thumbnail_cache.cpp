/*
 * Looks up an existing thumbnail for a file in the cache directory and returns it as an icon. The
 * file's absolute URI, modification time and size form the subject, the URI gives the picture's
 * name, and the size buckets are tried in turn until one holds a picture that matches the subject.
 * Nothing is written to the cache.
 */
#include "thumbnail_cache.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "pixbuf_image.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/thumbnail_cache_rules.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

constexpr int kMinEdge = 16;

// The entry's text chunks that the cache's rules compare.
std::map<std::string, std::string> entry_texts(GdkPixbuf* loaded) {
    std::map<std::string, std::string> texts;
    // GdkPixbuf exposes PNG text chunks as options named "tEXt::" plus the key. A chunk the
    // picture lacks is left out of the map, not stored as empty text.
    for (const std::string_view key : {core::kThumbUriKey, core::kThumbMTimeKey, core::kThumbSizeKey})
        if (const char* value = gdk_pixbuf_get_option(loaded, ("tEXt::" + std::string(key)).c_str()))
            texts.emplace(key, value);
    return texts;
}

// Only a picture that fits its class is decoded: anything larger is not the desktop's.
std::optional<ShellIcon> current_picture(const fs::path& picture, std::uint32_t edge,
                                         const core::ThumbnailSubject& subject) {
    gint width = 0;
    gint height = 0;
    // This reads only the dimensions, so an oversized picture is refused before its pixels take up
    // memory.
    if (!gdk_pixbuf_get_file_info(picture.c_str(), &width, &height) || width < kMinEdge || height < kMinEdge ||
        std::uint32_t(width) > edge || std::uint32_t(height) > edge)
        return std::nullopt;
    GdkPixbuf* loaded = gdk_pixbuf_new_from_file(picture.c_str(), nullptr);
    if (!loaded) return std::nullopt;
    std::optional<ShellIcon> image;
    // The dimensions are checked again because the load opens the file a second time, and it may
    // have been replaced in between.
    if (core::thumbnail_entry_matches(entry_texts(loaded), subject) && gdk_pixbuf_get_width(loaded) >= kMinEdge &&
        gdk_pixbuf_get_height(loaded) >= kMinEdge)
        image = shell_image_of(loaded, "shell-thumbnail");
    g_object_unref(loaded);
    // An image without pixels counts as no picture, so the caller goes on to the next bucket.
    if (image && image->rgba.empty()) return std::nullopt;
    return image;
}

}  // namespace

std::optional<ShellIcon> cached_thumbnail(const fs::path& file, std::uint32_t size,
                                          const core::Environment& environment) {
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    const auto cache = core::xdg_base_directory(core::XdgBaseDirectory::cache, environment);
    std::error_code failed;
    // The URI needs an absolute path; a relative one would depend on the working directory.
    const fs::path absolute = fs::absolute(file, failed);
    if (failed || !cache) return std::nullopt;
    const core::ThumbnailSubject subject{
        core::thumbnail_uri(absolute.string()), info.st_mtime, static_cast<std::uint64_t>(info.st_size), {}};
    const std::string name = core::thumbnail_file_name(subject.uri);
    for (const auto& bucket : core::kThumbnailBuckets) {
        // For a size of 200, a bucket with edge 128 is skipped and one with edge 256 is tried.
        if (bucket.edge < size) continue;
        const fs::path picture = *cache / "thumbnails" / bucket.folder / name;
        if (auto image = current_picture(picture, bucket.edge, subject)) return image;
    }
    return std::nullopt;
}

}  // namespace tervane::platform
