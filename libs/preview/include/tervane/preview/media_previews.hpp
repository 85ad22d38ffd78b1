#pragma once
// Previews whose content the page draws itself: PDF pages, audio and video, font specimens and
// raster images. Each checks the size first, reads the whole file, refuses what is damaged or
// unsuitable with a clear message and hands the bytes on in Base64.

#include <optional>
#include <string>
#include <string_view>

#include "tervane/preview/preview_document.hpp"

namespace tervane::preview {

inline constexpr std::uint64_t kPdfPreviewLimit = 100 * 1024 * 1024;
inline constexpr std::uint64_t kMediaPreviewLimit = 64 * 1024 * 1024;
inline constexpr std::uint64_t kFontPreviewLimit = 8 * 1024 * 1024;
inline constexpr std::uint64_t kImagePreviewLimit = 64 * 1024 * 1024;
inline constexpr std::uint64_t kImagePixelLimit = 120'000'000;
inline constexpr std::uint64_t kImageCheckDecodeLimit = 25'000'000;

// "data:" + MIME type + ";base64," + the standard Base64 of the bytes.
std::string base64_data_url(std::string_view mime, std::string_view bytes);

struct FontNames {
    std::optional<std::string> family;
    std::optional<std::string> subfamily;
};
// The best family (name id 1) and subfamily (name id 2) of the font's naming table; Windows
// English (United States) names first.
FontNames read_font_names(std::string_view font);

PreviewDocument preview_pdf_file(const std::string& path, PreviewDocument base);
PreviewDocument preview_audio_file(const std::string& path, PreviewDocument base);
PreviewDocument preview_video_file(const std::string& path, PreviewDocument base);
PreviewDocument preview_font_file(const std::string& path, PreviewDocument base);
PreviewDocument preview_image_file(const std::string& path, PreviewDocument base);

}  // namespace tervane::preview
