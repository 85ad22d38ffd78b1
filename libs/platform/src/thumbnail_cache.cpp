#include "thumbnail_cache.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <array>
#include <string>
#include <string_view>

#include "pixbuf_image.hpp"
#include "tervane/core/app_directories.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

struct SizeClass {
    std::string_view folder;
    std::uint32_t edge;
};

constexpr std::array<SizeClass, 4> kClasses = {{
    {"normal", 128},
    {"large", 256},
    {"x-large", 512},
    {"xx-large", 1024},
}};
constexpr int kMinEdge = 16;

struct Freed {
    gchar* value = nullptr;
    ~Freed() { g_free(value); }
};

// Only a picture that fits its class is decoded: anything larger is not the desktop's.
std::optional<ShellIcon> current_picture(const fs::path& picture, std::uint32_t edge, const std::string& uri,
                                         std::time_t modified) {
    gint width = 0;
    gint height = 0;
    if (!gdk_pixbuf_get_file_info(picture.c_str(), &width, &height) || width < kMinEdge || height < kMinEdge ||
        std::uint32_t(width) > edge || std::uint32_t(height) > edge)
        return std::nullopt;
    GdkPixbuf* loaded = gdk_pixbuf_new_from_file(picture.c_str(), nullptr);
    if (!loaded) return std::nullopt;
    const char* named_uri = gdk_pixbuf_get_option(loaded, "tEXt::Thumb::URI");
    const char* named_time = gdk_pixbuf_get_option(loaded, "tEXt::Thumb::MTime");
    std::optional<ShellIcon> image;
    if (named_uri && named_time && uri == named_uri && std::to_string(modified) == named_time &&
        gdk_pixbuf_get_width(loaded) >= kMinEdge && gdk_pixbuf_get_height(loaded) >= kMinEdge)
        image = shell_image_of(loaded, "shell-thumbnail");
    g_object_unref(loaded);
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
    const fs::path absolute = fs::absolute(file, failed);
    if (failed) return std::nullopt;
    const Freed uri{g_filename_to_uri(absolute.c_str(), nullptr, nullptr)};
    if (!cache || !uri.value) return std::nullopt;
    const Freed digest{g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.value, -1)};
    const std::string name = std::string(digest.value) + ".png";
    for (const auto& size_class : kClasses) {
        if (size_class.edge < size) continue;
        const fs::path picture = *cache / "thumbnails" / size_class.folder / name;
        if (auto image = current_picture(picture, size_class.edge, uri.value, info.st_mtime)) return image;
    }
    return std::nullopt;
}

}  // namespace tervane::platform
