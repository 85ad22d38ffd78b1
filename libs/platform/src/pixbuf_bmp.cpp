/*
 * Reads and writes BMP pictures through gdk-pixbuf, turning its errors into plain texts.
 * decode_bmp is told the expected size and stops the loader when the picture turns out to have
 * another one. encode_bmp takes tightly packed RGB rows and returns the bytes of the file.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "gio_launch.hpp"
#include "pixbuf_image.hpp"
#include "tervane/platform/bmp_codec.hpp"

namespace tervane::platform {
namespace {

// Shared between decode_bmp and its signal handler: the expected size goes in, and refused comes
// back.
struct DeclaredSize {
    std::uint32_t width;
    std::uint32_t height;
    bool refused = false;
};

// Called before the module allocates its pixels: a size of 0 makes it stop at the header.
void check_size(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* declared = static_cast<DeclaredSize*>(data);
    if (std::uint32_t(width) == declared->width && std::uint32_t(height) == declared->height) return;
    declared->refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// Takes over the GError: its text is copied before it is freed. With null, the fallback is used.
core::Unexpected<std::string> refusal(GError* error, std::string_view fallback) {
    std::string text = error ? error->message : std::string(fallback);
    if (error) g_error_free(error);
    return core::unexpected(std::move(text));
}

}  // namespace

core::Expected<core::PixelRows, std::string> decode_bmp(std::string_view file, std::uint32_t width,
                                                        std::uint32_t height) {
    GError* error = nullptr;
    const GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("bmp", &error));
    if (!loader) return refusal(error, "The BMP reader is not available.");
    DeclaredSize declared{width, height};
    // The handler gets the address of a local variable. It must be connected before the first
    // write, as the signal comes while the header is read.
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(check_size), &declared);
    const bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(file.data()),
                                                 file.size(), &error) != FALSE;
    // Closed in any case, so the module lets go of its state.
    GError* closing = nullptr;
    // After a failed write, error is already set, so closing passes null and the first cause is
    // the one reported.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &closing : nullptr) != FALSE;
    if (!written) return refusal(error, "The BMP could not be read.");
    if (!closed) return refusal(closing, "The BMP could not be read.");
    // Tested after both calls, since the handler cannot return an error itself and leaves just the
    // flag.
    if (declared.refused) return core::unexpected(std::string("The BMP reader sees another size than its header."));
    // The loader still owns this pixbuf, so the rows must be taken before the loader goes out of
    // scope.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) return refusal(nullptr, "The BMP gave no pixels.");
    return pixel_rows_of(pixbuf);
}

core::Expected<std::string, std::string> encode_bmp(const core::PixelRows& rows) {
    // The product is computed as size_t, so it does not wrap at 32 bits. gdk-pixbuf reads by width
    // and height alone, and a shorter buffer would be read past its end.
    if (rows.channels != 3 || rows.bytes.size() != std::size_t{rows.width} * rows.height * 3 || rows.width == 0 ||
        rows.height == 0)
        return core::unexpected(std::string("The BMP writer takes whole RGB rows only."));
    // The pixbuf borrows the bytes and has no release function, so rows must outlive it. The row
    // length is width × 3 without padding: 5 pixels take 15 bytes.
    const GObjectPtr<GdkPixbuf> pixbuf(
        gdk_pixbuf_new_from_data(reinterpret_cast<const guchar*>(rows.bytes.data()), GDK_COLORSPACE_RGB, FALSE, 8,
                                 int(rows.width), int(rows.height), int(rows.width * 3), nullptr, nullptr));
    if (!pixbuf) return core::unexpected(std::string("The BMP writer took no pixels."));
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "bmp", &error, nullptr))
        return refusal(error, "The BMP could not be written.");
    // Built with the length, because a BMP contains zero bytes.
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
}

}  // namespace tervane::platform
