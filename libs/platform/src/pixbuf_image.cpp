#include "pixbuf_image.hpp"

namespace tervane::platform {

ShellIcon shell_image_of(GdkPixbuf* pixbuf, std::string source) {
    GdkPixbuf* with_alpha = gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
    ShellIcon image;
    image.source = std::move(source);
    if (!with_alpha) return image;
    image.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(with_alpha));
    image.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(with_alpha));
    const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(with_alpha));
    const guint8* pixels = gdk_pixbuf_read_pixels(with_alpha);
    const std::size_t row = std::size_t{image.width} * 4;
    image.rgba.reserve(row * image.height);
    for (std::uint32_t y = 0; y < image.height; ++y)
        image.rgba.insert(image.rgba.end(), pixels + y * stride, pixels + y * stride + row);
    g_object_unref(with_alpha);
    return image;
}

}  // namespace tervane::platform
