// Conversion of one image, and images combined into a PDF: the quick actions on images.
#include "tervane/media/image_tools.hpp"

#include "tervane/core/qpdf_headers.hpp"

#include <cmath>

#include <fmt/format.h>

#include "pdf_qpdf.hpp"
#include "tervane/core/file_names.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::media {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kLastNumberedCopy = 999;
constexpr std::size_t kMaxPdfNameCharacters = 120;
// In points. Only the "fit" page size uses it, as a cap on both sides of the page.
constexpr double kFitMaxSide = 14400;
// In points, kept clear on all four sides of a fixed sheet. On A4 it leaves 559 × 806 for the
// image.
constexpr double kSheetMargin = 18;

// Any failed lookup counts as free, not only a missing file, so a free answer is no proof that the
// folder exists. convert_image makes its own checks of folder and target for that reason.
bool free_at(ops::FileSystem& file_system, const fs::path& path) {
    return !static_cast<bool>(file_system.resolved_metadata(path));
}

// "<base><tail>", then "<base> (n)<tail>" for n = 2 … 999, then "<base> (copy)<tail>".
fs::path first_free_name(ops::FileSystem& file_system, const fs::path& folder, const std::string& base,
                         const std::string& tail) {
    fs::path candidate = folder / (base + tail);
    // Each pass tests the candidate made by the pass before. The last pass, n = 1000, makes the "
    // (copy)" name, which is returned even when it is taken, so a caller that must not overwrite
    // has to look again.
    for (unsigned n = 2; !free_at(file_system, candidate) && n <= kLastNumberedCopy + 1; ++n)
        candidate = folder / (n <= kLastNumberedCopy ? fmt::format("{} ({}){}", base, n, tail)
                                                     : fmt::format("{} (copy){}", base, tail));
    return candidate;
}

// The fallback serves only a path with no file name, such as one ending in a slash. An empty stem
// from the split is returned as it is.
std::string stem_or(const fs::path& path, std::string_view fallback) {
    if (!path.has_filename()) return std::string(fallback);
    return core::split_name_extension(path_text(path.filename())).first;
}

// The width and height must be those of the JPEG data, since they are written into the PDF's image
// dictionary as well as used for the layout.
struct EncodedPage {
    std::string jpeg;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The page of one image: its drawing and its image, as in the layout of the writer's files.
void add_image_page(QPDF& pdf, const EncodedPage& image, std::size_t index, std::string_view page_size) {
    const PdfPageGeometry page = pdf_page_geometry(page_size, image.width, image.height);
    // The same name has to stand in the page's resources and before the Do operator, or the page
    // would draw nothing.
    const std::string name = fmt::format("/Im{}", index);
    QPDFObjectHandle xobject = pdf.newStream();
    // PDF readers decode JPEG data themselves under this filter, so the bytes are stored
    // unchanged, with no decode parameters.
    xobject.replaceStreamData(image.jpeg, QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
    QPDFObjectHandle dict = xobject.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(image.width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(image.height));
    // Together with the 8 bits below, this declares three colour channels of one byte each. A grey
    // or CMYK JPEG would not match it, which is why pdf_page_image encodes a flattened picture.
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    // PDF draws an image into a unit square, and the matrix scales that square to the drawn size
    // and moves its lower left corner into place. A 1000×2000 image on A4 gives "q 403 0 0 806 96
    // 18 cm /Im0 Do Q". The q and Q pair keeps the matrix from outlasting the image.
    const std::string drawing = fmt::format("q {} 0 0 {} {} {} cm {} Do Q\n", format_pdf_number(page.drawn_width),
                                            format_pdf_number(page.drawn_height), format_pdf_number(page.x),
                                            format_pdf_number(page.y), name);
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey(name, xobject);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    QPDFObjectHandle box = QPDFObjectHandle::newArray();
    box.appendItem(QPDFObjectHandle::newInteger(0));
    box.appendItem(QPDFObjectHandle::newInteger(0));
    box.appendItem(QPDFObjectHandle::newReal(format_pdf_number(page.page_width)));
    box.appendItem(QPDFObjectHandle::newReal(format_pdf_number(page.page_height)));
    QPDFObjectHandle leaf = QPDFObjectHandle::newDictionary();
    leaf.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    leaf.replaceKey("/MediaBox", box);
    leaf.replaceKey("/Resources", resources);
    leaf.replaceKey("/Contents", pdf.newStream(drawing));
    // False appends the page after those already there, so pages follow the order of the
    // selection. A page must be an indirect object, as the page tree refers to it by reference.
    pdf.addPage(pdf.makeIndirectObject(leaf), false);
}

// The running total is shared by all calls for one PDF. The file's size is added and checked
// before the file is loaded, so a selection over the limit ends before the image that crosses it
// is decoded.
core::Result<EncodedPage> pdf_page_image(const QuickActionContext& context, const std::string& path,
                                         std::uint64_t& total) {
    TRY(const ops::ItemInfo info, check_quick_action_input(context.undo.file_system, fs::path(path)));
    // A saturating sum: past the limit the total becomes limit + 1 and cannot wrap. With a limit
    // of 100 and a total of 70, a file of 30 gives 100 and passes, while one of 40 gives 101 and
    // is refused.
    total = info.size > kMaxPdfImageBytes - std::min(total, kMaxPdfImageBytes) ? kMaxPdfImageBytes + 1
                                                                               : total + info.size;
    if (total > kMaxPdfImageBytes)
        return quick_fail(QuickCode::too_large, "The selected images are too large for PDF export.");
    TRY(LoadedImage loaded,
        load_quick_action_image(context.undo.file_system, fs::path(path), context.orientation, context.bmp));
    // pdf_page_geometry divides by both sides, so an empty picture has to stop here.
    if (loaded.picture.width() == 0 || loaded.picture.height() == 0)
        return quick_fail(QuickCode::corrupt, "The image has no pixels.");
    // JPEG has no alpha channel, so transparent areas take on white, the colour of the page.
    auto rgb = flatten_onto_white(loaded.picture);
    // A failed flattening is carried over as the error of the encoding, so the single check below
    // reports either step.
    auto jpeg = rgb ? encode_jpeg(*rgb, 90) : core::Expected<std::string, std::string>(core::unexpected(rgb.error()));
    if (!jpeg) return quick_fail(QuickCode::internal, "The image could not be prepared for PDF export.", jpeg.error());
    return EncodedPage{std::move(jpeg).value(), loaded.picture.width(), loaded.picture.height()};
}

}  // namespace

// The new bytes are complete in memory before the disk is changed, so a failed load or encoding
// leaves the folder as it was. Copy mode writes under a free name, and replace mode first saves
// the old bytes for undo.
core::Result<ConvertImageResult> convert_image(const QuickActionContext& context, const ConvertImageRequest& request) {
    const std::string word = core::ascii_lower(request.format);
    if (word != "png" && word != "jpg" && word != "jpeg" && word != "webp")
        return quick_fail(QuickCode::invalid_input, "Target format must be png, jpeg or webp.");
    // The word has already passed the check above, so the last branch can only mean "jpg" or
    // "jpeg".
    const ImageFormat target = word == "png"    ? ImageFormat::png
                               : word == "webp" ? ImageFormat::webp
                                                : ImageFormat::jpeg;
    // Used by the JPEG encoder only. A missing quality counts as 90, and 0 is raised to 1.
    const int quality = std::clamp<int>(request.quality.value_or(90), 1, 100);
    const std::string mode = core::ascii_lower(request.mode.value_or("copy"));
    if (mode != "copy" && mode != "replace")
        return quick_fail(QuickCode::invalid_input, "Mode must be copy or replace.");
    ops::FileSystem& file_system = context.undo.file_system;
    const fs::path input(request.input_path);
    TRY(const LoadedImage loaded, load_quick_action_image(file_system, input, context.orientation, context.bmp));
    core::Expected<std::string, std::string> encoded = target == ImageFormat::png
                                                           ? encode_in_layout(loaded.picture, ImageFormat::png)
                                                       : target == ImageFormat::jpeg
                                                           ? encode_jpeg(loaded.picture, quality)
                                                           : encode_webp_lossless(loaded.picture);
    if (!encoded) {
        const std::string_view message = target == ImageFormat::png    ? "The PNG image could not be encoded."
                                         : target == ImageFormat::jpeg ? "The JPEG image could not be encoded."
                                                                       : "The WebP image could not be encoded.";
        return quick_fail(QuickCode::internal, message, encoded.error());
    }
    ConvertImageResult result{.path = request.input_path,
                              .original_path = request.input_path,
                              .format = std::string(image_format_name(target)),
                              .width = loaded.picture.width(),
                              .height = loaded.picture.height(),
                              .bytes_written = encoded->size(),
                              .mode = mode};
    if (mode == "copy") {
        // A bare file name has an empty parent, which stands for the current folder.
        const fs::path folder = input.has_parent_path() ? input.parent_path() : fs::path(".");
        // Converting photo.png to WebP gives "photo - Converted.webp", then "photo - Converted
        // (2).webp" if that is taken.
        const fs::path copy = first_free_name(file_system, folder, stem_or(input, "image") + " - Converted",
                                              "." + std::string(image_format_extension(target)));
        // A vanished folder makes each name in it look free, so it needs a check of its own to
        // give a clear error.
        if (!file_system.resolved_metadata(folder))
            return quick_fail(QuickCode::not_found, "The folder for the converted copy no longer exists.");
        // Every numbered name and the " (copy)" one taken: the copy never replaces a file.
        if (file_system.metadata(copy)) return core::fail(output_exists_error(copy));
        TRY_VOID(replace_file_atomically(file_system, copy, *encoded));
        result.path = path_text(copy);
        return result;
    }
    // The undo record must exist before the original is overwritten, since afterwards the old
    // bytes are no longer in the file.
    TRY(std::string id, save_quick_undo_record(context.undo, input, loaded.bytes));
    if (auto replaced = replace_file_atomically(file_system, input, *encoded); !replaced) {
        // The input was not replaced, so the record just made would offer to undo a change that
        // never happened.
        remove_backup(context.undo, id);
        return core::fail(std::move(replaced).error());
    }
    result.undo_id = std::move(id);
    return result;
}

// Unwanted characters are dropped, not replaced: "a/b: c" becomes "ab c". Blanks and trailing dots
// go next, and a name with nothing left becomes "Images".
std::string sanitize_pdf_name(std::string_view text) {
    std::string kept;
    for (const char32_t c : core::code_points(core::utf8_lossy(text))) {
        // Drops the control characters below 32 and from 127 to 159, and the punctuation that
        // Windows does not allow in file names.
        if (c < 32 || (c >= 127 && c <= 159) ||
            std::u32string_view(U"\\/:*?\"<>|").find(c) != std::u32string_view::npos)
            continue;
        core::append_utf8(kept, c);
    }
    std::string name(core::trim_blanks(kept));
    while (!name.empty() && name.back() == '.') name.pop_back();
    // Removing dots can bare a blank: "Report ." becomes "Report " and then "Report".
    name = std::string(core::trim_blanks(name));
    const std::u32string characters = core::code_points(name);
    // The limit counts code points, not bytes, so the cut cannot fall inside a UTF-8 sequence.
    if (characters.size() > kMaxPdfNameCharacters) {
        name.clear();
        for (std::size_t i = 0; i < kMaxPdfNameCharacters; ++i) core::append_utf8(name, characters[i]);
    }
    return name.empty() ? std::string("Images") : name;
}

// Fixed notation is needed because PDF numbers have no exponent form. Two decimals are written and
// then trimmed: 12.50 gives "12.5" and 595.00 gives "595".
std::string format_pdf_number(double value) {
    std::string text = fmt::format("{:.2f}", value);
    // Zeros are removed only while a point remains, so 100.00 ends as "100" and not as "1".
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
        const bool point = text.back() == '.';
        text.pop_back();
        if (point) break;
    }
    // A tiny negative value such as -0.001 is printed as "-0.00" and trimmed to "-0".
    return text == "-0" ? std::string("0") : text;
}

// A page width still at zero after the size names are tried marks a "fit" page, so this relies on
// the type's default of zero. Both pixel sides must be above zero.
PdfPageGeometry pdf_page_geometry(std::string_view page_size, std::uint32_t width, std::uint32_t height) {
    const double w = width;
    const double h = height;
    PdfPageGeometry page;
    double scale = 1;
    if (page_size == "a4") {
        page.page_width = 595;
        page.page_height = 842;
    } else if (page_size == "letter") {
        page.page_width = 612;
        page.page_height = 792;
    }
    if (page.page_width > 0) {
        // The tighter side decides. This scale may exceed 1, so a small image is enlarged to fill
        // the sheet inside its margins.
        scale = std::min((page.page_width - 2 * kSheetMargin) / w, (page.page_height - 2 * kSheetMargin) / h);
    } else {
        // One pixel becomes one point, and images are never enlarged. An image of 28800×7200 is
        // scaled by 0.5 to a page of 14400×3600.
        scale = std::min({1.0, kFitMaxSide / w, kFitMaxSide / h});
    }
    // Keeps a very thin image visible: a side scaled to 0.5 points is drawn as 1.
    page.drawn_width = std::max(w * scale, 1.0);
    page.drawn_height = std::max(h * scale, 1.0);
    if (page.page_width == 0) {
        page.page_width = page.drawn_width;
        page.page_height = page.drawn_height;
        return page;
    }
    page.x = (page.page_width - page.drawn_width) / 2;
    page.y = (page.page_height - page.drawn_height) / 2;
    return page;
}

core::Result<CreatePdfResult> create_pdf_from_images(const QuickActionContext& context,
                                                     const CreatePdfRequest& request) {
    if (request.image_paths.empty())
        return quick_fail(QuickCode::invalid_input, "Select at least one image to create a PDF.");
    if (request.image_paths.size() > kMaxPdfImages)
        return quick_fail(QuickCode::invalid_input, fmt::format("A PDF can contain at most {} images.", kMaxPdfImages));
    const std::string page_size = core::ascii_lower(request.page_size.value_or("fit"));
    if (page_size != "fit" && page_size != "a4" && page_size != "letter")
        return quick_fail(QuickCode::invalid_input, "Page size must be fit, a4 or letter.");
    if (request.output_dir.empty()) return quick_fail(QuickCode::invalid_input, "An output folder is required.");
    ops::FileSystem& file_system = context.undo.file_system;
    const fs::path folder(request.output_dir);
    if (auto made = power::SeamFileWriter(file_system).create_directories(folder); !made)
        return core::fail(quick_error_from_io(made.error()));
    // All images are loaded and encoded before a name is chosen or a PDF begun, so one unusable
    // image ends the request with no PDF written.
    std::vector<EncodedPage> images;
    std::uint64_t total = 0;
    for (const std::string& path : request.image_paths) {
        TRY(EncodedPage page, pdf_page_image(context, path, total));
        images.push_back(std::move(page));
    }
    std::string base;
    if (request.name) {
        base = sanitize_pdf_name(*request.name);
        // The extension is added again below, so "Trip.pdf" would otherwise become "Trip.pdf.pdf".
        if (base.ends_with(".pdf")) base.resize(base.size() - 4);
    } else if (images.size() == 1) {
        const fs::path only(request.image_paths.front());
        base = only.has_filename() ? sanitize_pdf_name(stem_or(only, "Image")) : std::string("Image");
    } else {
        base = "Images";
    }
    const fs::path target = first_free_name(file_system, folder, base, ".pdf");
    QPDF pdf;
    // qpdf reports errors by throwing, so the building runs inside pdf_boundary, whose result is
    // checked like any other.
    TRY_VOID(pdf_boundary([&]() -> core::Result<void> {
        pdf.setLogger(quiet_pdf_logger());
        // The document needs its empty page tree before pages can be added to it.
        pdf.emptyPDF();
        for (std::size_t i = 0; i < images.size(); ++i) add_image_page(pdf, images[i], i, page_size);
        return {};
    }));
    const power::UndoStore store{file_system, context.undo.folder, context.undo.clock};
    auto written = put_pdf_in_place(store, pdf, target, false, std::nullopt);
    if (!written) return core::fail(quick_error_from_io(written.error()));
    return CreatePdfResult{path_text(target), images.size(), written->bytes, page_size};
}

}  // namespace tervane::media
