#pragma once
// The image tools: transform (crop, quarter turns, resize, re-encode) and the annotated image
// saved from the editor's canvas, both written by mode with a power-undo record; conversion to
// PNG, JPEG or WebP with a quick-undo backup when in place; and images combined into a PDF.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/media/image_codec.hpp"
#include "tervane/media/quick_undo.hpp"
#include "tervane/media/tool_outputs.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::media {

struct ResizeSpec {
    std::optional<std::uint32_t> width{};
    std::optional<std::uint32_t> height{};
    std::string mode = "fit";
};

struct CropSpec {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct ImageTransformRequest {
    std::string input_path{};
    std::string output_path{};
    std::string format = "preserve";
    std::optional<std::uint8_t> quality{};
    std::string mode = "copy";
    std::optional<ResizeSpec> resize{};
    std::optional<CropSpec> crop{};
    std::int32_t rotate = 0;
};

struct SaveImageDataRequest {
    std::string source_path{};
    std::string output_path{};
    std::string data_url{};
    std::string format = "png";
    std::optional<std::uint8_t> quality{};
    std::string mode = "copy";
    std::string name_suffix = "-annotated";
};

inline constexpr std::uint32_t kMaxResizeSide = 16'384;

// "png", "jpg", "gif", "webp", "tiff", "bmp".
std::string_view image_format_extension(ImageFormat format);
// "preserve" or empty: the fallback; png, jpg/jpeg, webp in any case and spacing; else INVALID_INPUT.
core::Result<ImageFormat> choose_image_output_format(std::string_view text, ImageFormat fallback);
// JPEG at the quality (90 when absent; 0 is 1, above 100 is 100), WebP lossless, the rest in
// the image's own layout (a BMP through `bmp`).
core::Result<std::string> encode_image_bytes(const Picture& picture, ImageFormat format,
                                             std::optional<std::uint8_t> quality, const ForeignCodec& bmp = {});
// The extension's format (png, jpg, jpeg, gif, webp, tif, tiff, bmp; letter case ignored).
std::optional<ImageFormat> image_format_from_path(std::string_view path);

// The size a resize request gives W × H, or none when it keeps it; INVALID_INPUT when too large.
core::Result<std::pair<std::uint32_t, std::uint32_t>> resize_target(const ResizeSpec& spec, std::uint32_t width,
                                                                    std::uint32_t height);

// Strict standard Base64 with padding; the failure says which symbol, length or padding is wrong.
core::Expected<std::string, std::string> decode_base64_strict(std::string_view text);

// A BMP is read and written through `bmp`.
core::Result<MediaToolResult> transform_image(const power::UndoStore& store, const ImageTransformRequest& request,
                                              const ForeignCodec& bmp = {});
core::Result<MediaToolResult> save_image_data(const power::UndoStore& store, const SaveImageDataRequest& request,
                                              const ForeignCodec& bmp = {});

struct ConvertImageRequest {
    std::string input_path{};
    std::string format{};
    std::optional<std::uint8_t> quality{};
    std::optional<std::string> mode{};
};

struct ConvertImageResult {
    std::string path;
    std::string original_path;
    std::string format;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t bytes_written = 0;
    std::string mode;
    std::optional<std::string> undo_id{};
};

// Each file the quick actions reach, the metadata reader for a JPEG's orientation and the BMP
// codec.
struct QuickActionContext {
    BackupFolder undo;  // the quick-undo folder
    OrientationReader orientation;
    ForeignCodec bmp{};
};

core::Result<ConvertImageResult> convert_image(const QuickActionContext& context, const ConvertImageRequest& request);

struct CreatePdfRequest {
    std::vector<std::string> image_paths{};
    std::string output_dir{};
    std::optional<std::string> name{};
    std::optional<std::string> page_size{};
};

struct CreatePdfResult {
    std::string path;
    std::uint64_t pages = 0;
    std::uint64_t bytes_written = 0;
    std::string page_size;
};

inline constexpr std::size_t kMaxPdfImages = 500;
inline constexpr std::uint64_t kMaxPdfImageBytes = 536'870'912;

// Without control characters and \ / : * ? " < > |, trimmed, no trailing points, at most 120
// characters; "Images" when nothing is left.
std::string sanitize_pdf_name(std::string_view text);
// Two decimals, trailing zeros and point removed; "0" for a negative zero.
std::string format_pdf_number(double value);

struct PdfPageGeometry {
    double page_width = 0;
    double page_height = 0;
    double drawn_width = 0;
    double drawn_height = 0;
    double x = 0;
    double y = 0;
};
// The page of an image of width × height pixels for "fit", "a4" or "letter".
PdfPageGeometry pdf_page_geometry(std::string_view page_size, std::uint32_t width, std::uint32_t height);

core::Result<CreatePdfResult> create_pdf_from_images(const QuickActionContext& context,
                                                     const CreatePdfRequest& request);

}  // namespace tervane::media

namespace tervane::core::json {

template <>
struct Fields<media::ResizeSpec> {
    using T = media::ResizeSpec;
    static constexpr std::string_view name = "ResizeSpec";
    static constexpr auto list = std::tuple{field("width", &T::width), field("height", &T::height),
                                            field("mode", &T::mode)};
};
extern template struct Codec<media::ResizeSpec>;

template <>
struct Fields<media::CropSpec> {
    using T = media::CropSpec;
    static constexpr std::string_view name = "CropSpec";
    static constexpr auto list = std::tuple{field("x", &T::x, required), field("y", &T::y, required),
                                            field("width", &T::width, required), field("height", &T::height, required)};
};
extern template struct Codec<media::CropSpec>;

template <>
struct Fields<media::ImageTransformRequest> {
    using T = media::ImageTransformRequest;
    static constexpr std::string_view name = "ImageTransformRequest";
    static constexpr auto list = std::tuple{
        field("inputPath", &T::input_path),
        field("outputPath", &T::output_path),
        field("format", &T::format),
        field("quality", &T::quality),
        field("mode", &T::mode),
        field("resize", &T::resize),
        field("crop", &T::crop),
        field("rotate", &T::rotate),
    };
};
extern template struct Codec<media::ImageTransformRequest>;

template <>
struct Fields<media::SaveImageDataRequest> {
    using T = media::SaveImageDataRequest;
    static constexpr std::string_view name = "SaveImageDataRequest";
    static constexpr auto list = std::tuple{
        field("sourcePath", &T::source_path), field("outputPath", &T::output_path), field("dataUrl", &T::data_url),
        field("format", &T::format),          field("quality", &T::quality),        field("mode", &T::mode),
        field("nameSuffix", &T::name_suffix),
    };
};
extern template struct Codec<media::SaveImageDataRequest>;

template <>
struct Fields<media::ConvertImageRequest> {
    using T = media::ConvertImageRequest;
    static constexpr std::string_view name = "ConvertImageRequest";
    static constexpr auto list = std::tuple{field("inputPath", &T::input_path, required),
                                            field("format", &T::format, required), field("quality", &T::quality),
                                            field("mode", &T::mode)};
};
extern template struct Codec<media::ConvertImageRequest>;

template <>
struct Fields<media::ConvertImageResult> {
    using T = media::ConvertImageResult;
    static constexpr std::string_view name = "ConvertImageResult";
    static constexpr auto list = std::tuple{
        field("path", &T::path),     field("originalPath", &T::original_path),
        field("format", &T::format), field("width", &T::width),
        field("height", &T::height), field("bytesWritten", &T::bytes_written),
        field("mode", &T::mode),     field("undoId", &T::undo_id, omit_empty),
    };
};
extern template struct Codec<media::ConvertImageResult>;

template <>
struct Fields<media::CreatePdfRequest> {
    using T = media::CreatePdfRequest;
    static constexpr std::string_view name = "CreatePdfRequest";
    static constexpr auto list = std::tuple{field("imagePaths", &T::image_paths, required),
                                            field("outputDir", &T::output_dir, required), field("name", &T::name),
                                            field("pageSize", &T::page_size)};
};
extern template struct Codec<media::CreatePdfRequest>;

template <>
struct Fields<media::CreatePdfResult> {
    using T = media::CreatePdfResult;
    static constexpr std::string_view name = "CreatePdfResult";
    static constexpr auto list = std::tuple{field("path", &T::path), field("pages", &T::pages),
                                            field("bytesWritten", &T::bytes_written), field("pageSize", &T::page_size)};
};
extern template struct Codec<media::CreatePdfResult>;

}  // namespace tervane::core::json
