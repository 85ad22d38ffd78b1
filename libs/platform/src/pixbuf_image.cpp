#include "pixbuf_image.hpp"

namespace tervane::platform {

core::PixelRows pixel_rows_of(GdkPixbuf* pixbuf) {
    core::PixelRows rows;
    rows.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf));
    rows.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf));
    rows.channels = gdk_pixbuf_get_n_channels(pixbuf);
    const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
    const auto* pixels = reinterpret_cast<const char*>(gdk_pixbuf_read_pixels(pixbuf));
    const std::size_t row = std::size_t{rows.width} * static_cast<std::size_t>(rows.channels);
    rows.bytes.reserve(row * rows.height);
    for (std::uint32_t y = 0; y < rows.height; ++y) rows.bytes.append(pixels + y * stride, row);
    return rows;
}

ShellIcon shell_image_of(GdkPixbuf* pixbuf, std::string source) {
    GdkPixbuf* with_alpha = gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
    ShellIcon image;
    image.source = std::move(source);
    if (!with_alpha) return image;
    core::PixelRows rows = pixel_rows_of(with_alpha);
    g_object_unref(with_alpha);
    image.width = rows.width;
    image.height = rows.height;
    image.rgba.assign(rows.bytes.begin(), rows.bytes.end());
    return image;
}

}  // namespace tervane::platform
