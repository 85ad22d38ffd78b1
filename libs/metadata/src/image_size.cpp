/*
 * Finds which raster format a file head holds and passes that head to the matching header parser
 * for its width and height. Signature bytes decide first and the MIME type is only a fallback, so
 * a wrongly labelled file is still parsed as what it is. An unknown format or a parser without an
 * answer leaves the size unset in the extracted metadata.
 */
#include "tervane/metadata/image_size.hpp"

#include "raster_headers.hpp"
#include "tervane/core/byte_view.hpp"
#include "tervane/metadata/reader_helpers.hpp"

namespace tervane::metadata {

std::optional<RasterFormat> raster_format(std::string_view head, std::string_view mime) {
    const core::ByteView view(head);
    if (view.has_text(0, "\x89PNG\r\n\x1a\n")) return RasterFormat::png;
    if (view.has_text(0, "\xff\xd8\xff")) return RasterFormat::jpeg;
    if (view.has_text(0, "GIF87a") || view.has_text(0, "GIF89a")) return RasterFormat::gif;
    // The explicit length 4 is needed: built from a plain literal, the view would stop at the NUL
    // byte and "MM" alone would match.
    if (view.has_text(0, std::string_view("II*\0", 4)) || view.has_text(0, std::string_view("MM\0*", 4)))
        return RasterFormat::tiff;
    // Bytes 4 to 7 hold the RIFF chunk size, which varies, so they are not compared.
    if (view.has_text(0, "RIFF") && view.has_text(8, "WEBP")) return RasterFormat::webp;
    if (view.has_text(0, "BM")) return RasterFormat::bmp;
    if (mime == "image/png") return RasterFormat::png;
    if (mime == "image/jpeg") return RasterFormat::jpeg;
    if (mime == "image/gif") return RasterFormat::gif;
    if (mime == "image/bmp") return RasterFormat::bmp;
    if (mime == "image/tiff") return RasterFormat::tiff;
    if (mime == "image/webp") return RasterFormat::webp;
    return std::nullopt;
}

std::optional<PixelSize> image_dimensions(std::string_view head, std::string_view mime) {
    const auto format = raster_format(head, mime);
    if (!format) return std::nullopt;
    switch (*format) {
        case RasterFormat::png: return png_header_size(head);
        case RasterFormat::jpeg: return jpeg_header_size(head);
        case RasterFormat::gif: return gif_header_size(head);
        case RasterFormat::bmp: return bmp_header_size(head);
        case RasterFormat::tiff: return tiff_header_size(head);
        case RasterFormat::webp: return webp_header_size(head);
    }
    return std::nullopt;
}

ExtractedMetadata read_raster_size(std::string_view head, std::string_view mime) {
    ExtractedMetadata result;
    if (const auto size = image_dimensions(head, mime)) set_pixel_size(result, size->width, size->height);
    return result;
}

}  // namespace tervane::metadata
