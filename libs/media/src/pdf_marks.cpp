/*
 * Stamps a watermark, page numbers or both onto the pages of a PDF and saves the result as a new
 * file or over the input. mark_pdf_document checks and encodes the text before it loads anything,
 * then mark_pages changes the parsed document in memory, and only put_pdf_in_place touches the
 * target. Each page's marks are plain content operators, laid out in the upright frame that
 * page_frame works out and drawn with a font that add_font registers on that page. The page's old
 * content is enclosed in q and Q, so that the graphics state it leaves behind cannot shift or
 * recolour the marks.
 */
#include "tervane/media/pdf_marks.hpp"

#include "tervane/core/qpdf_headers.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "pdf_qpdf.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/media/pdf_document.hpp"
#include "tervane/media/pdf_output.hpp"

namespace tervane::core::json {
template struct Codec<media::MarkPdfRequest>;
}  // namespace tervane::core::json

namespace tervane::media {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

constexpr std::string_view kMarkLabel = "PDF markup";
// The base of the resource name; add_font puts a number after it when a page already uses it.
constexpr std::string_view kFontName = "/TERVANEF";
constexpr float kLetterWidth = 612;
constexpr float kLetterHeight = 792;

// WinAnsiEncoding's bytes 0x80..0x9F; 0 where it has no character.
constexpr std::array<char32_t, 32> kWinAnsiHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// ASCII and 0xA0 to 0xFF keep their value; the rest is looked up by its place in the table. U+20AC
// stands at index 0 and gives 0x80, U+2013 at index 22 gives 0x96. A code point from 0x80 to 0x9F
// is in neither range nor table, so it gives nullopt.
std::optional<char> win_ansi_byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    const auto* found = std::find(kWinAnsiHigh.begin(), kWinAnsiHigh.end(), c);
    if (c == 0 || found == kWinAnsiHigh.end()) return std::nullopt;
    return static_cast<char>(0x80 + (found - kWinAnsiHigh.begin()));
}

// Fixed notation, since PDF numbers have no exponent form.
std::string one_decimal(float value) { return fmt::format("{:.1f}", value); }

// What the viewer sees of a page: its visible box turned by /Rotate, and the matrix that takes
// that upright frame into the page's own space.
struct PageFrame {
    float width = kLetterWidth;
    float height = kLetterHeight;
    std::string matrix;  // empty when the frame is the page's space
};

// Must run on the page's final boxes and rotation, as the matrix is built from both. For a 612 by
// 792 page at the origin with /Rotate 90 the frame is 792 by 612 and the matrix is 0 1 -1 0 612 0:
// the frame's corner (0, 0) lands on (612, 0), the page's lower right corner, which the viewer
// shows at the lower left.
PageFrame page_frame(QPDFPageObjectHelper& page) {
    double llx = 0;
    double lly = 0;
    double w = kLetterWidth;
    double h = kLetterHeight;
    if (auto box = page.getCropBox(); box.isRectangle()) {
        const auto r = box.getArrayAsRectangle();
        // A rectangle may name its corners in any order, so the lower left one is picked by value
        // and the size is made positive.
        llx = std::min(r.llx, r.urx);
        lly = std::min(r.lly, r.ury);
        w = std::fabs(r.urx - r.llx);
        h = std::fabs(r.ury - r.lly);
    }
    int rotate = 0;
    // Brings negative and large angles into 0 to 359: -90 gives 270 and 450 gives 90. An angle
    // that is no quarter turn reaches the default case and is treated as upright.
    if (auto value = page.getAttribute("/Rotate", false); value.isInteger())
        rotate = static_cast<int>(((value.getIntValue() % 360) + 360) % 360);
    const auto cm = [](double a, double b, double c, double d, double e, double f) {
        return fmt::format("{} {} {} {} {} {} cm\n", a, b, c, d, e, f);
    };
    PageFrame frame{static_cast<float>(w), static_cast<float>(h), {}};
    switch (rotate) {
        case 90: frame = {static_cast<float>(h), static_cast<float>(w), cm(0, 1, -1, 0, llx + w, lly)}; break;
        case 180: frame.matrix = cm(-1, 0, 0, -1, llx + w, lly + h); break;
        case 270: frame = {static_cast<float>(h), static_cast<float>(w), cm(0, -1, 1, 0, llx, lly + h)}; break;
        default:
            if (llx != 0 || lly != 0) frame.matrix = cm(1, 0, 0, 1, llx, lly);
    }
    return frame;
}

struct MarkText {
    std::string watermark;  // escaped WinAnsi bytes; empty for none
    bool page_numbers = false;
    bool diagonal = false;
};

// Builds the content that follows the page's own. Positions are in the frame's units with the
// origin at its lower left; `index` counts from 1.
std::string mark_operators(const MarkText& marks, const std::string& font, const PageFrame& frame, std::size_t index,
                           std::size_t count) {
    const float w = frame.width;
    const float h = frame.height;
    std::string out;
    if (!marks.watermark.empty()) {
        const auto length = static_cast<float>(marks.watermark.size());
        if (!marks.diagonal) {
            const float size = 36;
            // Centres the line by taking each byte as half the font size wide, an estimate rather
            // than the font's real metrics. Five bytes on a 612 wide page are taken as 90 wide and
            // start at 261. Long text would start left of the page, so the start is held at 12 or
            // more.
            const float x = std::max((w - size * length * 0.5F) * 0.5F, 12.0F);
            const float y = std::max(h - 72, 12.0F);
            out += fmt::format("q 0.72 0.72 0.72 rg BT {} {} Tf {} {} Td ({}) Tj ET Q\n", font, one_decimal(size),
                               one_decimal(x), one_decimal(y), marks.watermark);
        } else {
            // A tenth of the shorter side, kept between 18 and 72: 612 by 792 gives 61.2. The
            // 0.7071 values in the text matrix are the sine and cosine of 45 degrees, so the line
            // climbs from lower left to upper right.
            const float size = std::min(std::max(std::min(w, h) / 10, 18.0F), 72.0F);
            out += fmt::format("q 0.72 0.72 0.72 rg BT {} {} Tf 0.7071 0.7071 -0.7071 0.7071 {} {} Tm ({}) Tj ET Q\n",
                               font, one_decimal(size), one_decimal(0.12F * w), one_decimal(0.3F * h), marks.watermark);
        }
    }
    // The same half-size estimate at 10 points: "Page 1 of 12" has 12 characters, counts as 60
    // wide and starts at 276 on a 612 wide page.
    if (marks.page_numbers) {
        const std::string label = fmt::format("Page {} of {}", index, count);
        const float x = std::max((w - 10 * static_cast<float>(label.size()) * 0.5F) * 0.5F, 12.0F);
        out += fmt::format("q 0.25 0.25 0.25 rg BT {} 10 Tf {} 24 Td ({}) Tj ET Q\n", font, one_decimal(x),
                           escape_pdf_text(label));
    }
    // The page's own content ran inside "q" … this "Q": the marks start from the page's frame.
    if (frame.matrix.empty()) return "Q\n" + out;
    // The second q confines the frame's matrix to the marks, and the last Q ends it, so the pairs
    // stay balanced over the whole page.
    return "Q\nq " + frame.matrix + out + "Q\n";
}

// A dictionary the page may change alone: a shared (indirect) one is copied onto the page first.
QPDFObjectHandle own_dictionary(QPDFObjectHandle& holder, const std::string& key) {
    // A missing key reads as null and so gets a new, empty dictionary. The copy stops at indirect
    // references, so a nested dictionary that is indirect is still shared and needs a call of its
    // own.
    QPDFObjectHandle value = holder.getKey(key);
    if (!value.isDictionary())
        value = QPDFObjectHandle::newDictionary();
    else if (value.isIndirect())
        value = value.shallowCopy();
    // The returned handle and the holder's entry refer to the same dictionary, so what the caller
    // adds to it shows up in the page.
    holder.replaceKey(key, value);
    return value;
}

// The font under a name the page's fonts do not use yet.
std::string add_font(QPDFObjectHandle& page, const QPDFObjectHandle& font) {
    // Resources come first: the fonts must hang from the page's own copy, or the new entry would
    // reach other pages that share the dictionary.
    QPDFObjectHandle resources = own_dictionary(page, "/Resources");
    QPDFObjectHandle fonts = own_dictionary(resources, "/Font");
    std::string name(kFontName);
    for (int n = 1; fonts.hasKey(name); ++n) name = std::string(kFontName) + std::to_string(n);
    fonts.replaceKey(name, font);
    return name;
}

core::Result<void> mark_pages(PdfDocument& document, const MarkText& marks) {
    auto& state = document.state();
    QPDF& qpdf = *state.qpdf;
    // Must come before add_font, which looks for /Resources on the page itself. With resources
    // still inherited from a parent node it would find none, and the new dictionary would hide the
    // inherited one from the page's content.
    qpdf.pushInheritedAttributesToPage();
    const QPDFObjectHandle font = qpdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    // One font object and one opening stream serve all pages; the closing stream differs per page,
    // because it holds the number, the font name and the matrix.
    const QPDFObjectHandle opening = qpdf.newStream("q\n");
    const std::size_t count = state.pages.size();
    for (std::size_t i = 0; i < count; ++i) {
        QPDFPageObjectHelper page(state.pages[i]);
        const PageFrame frame = page_frame(page);
        const std::string name = add_font(state.pages[i], font);
        // True puts the stream before the existing content and false puts it after; the Q that
        // opens the later stream closes this q.
        page.addPageContents(opening, true);
        page.addPageContents(qpdf.newStream(mark_operators(marks, name, frame, i + 1, count)), false);
    }
    return {};
}

// In copy mode without a path of its own, "a/report.pdf" leads to "a/report-marked.pdf", and a
// bare "report.pdf" to the current folder.
fs::path marked_output_path(ops::FileSystem& file_system, const MarkPdfRequest& request, bool replace) {
    if (replace) return request.input_path;
    const std::string_view wanted = core::trim_blanks(request.output_path);
    if (!wanted.empty()) return unique_output_path(file_system, std::string(wanted));
    const fs::path input(request.input_path);
    const fs::path folder = input.has_parent_path() ? input.parent_path() : fs::path(".");
    std::string stem = core::utf8_lossy(input.stem().native());
    if (stem.empty()) stem = "document";
    return unique_output_path(file_system, folder / (stem + "-marked.pdf"));
}

}  // namespace

// One character without a WinAnsi byte fails the whole text, so nothing is dropped or replaced
// unnoticed. Empty input gives an empty string, which is no failure.
std::optional<std::string> win_ansi_text(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t c : core::code_points(utf8)) {
        const auto byte = win_ansi_byte(c);
        if (!byte) return std::nullopt;
        out += *byte;
    }
    return out;
}

// Makes text fit between the parentheses of a literal string: "a(b)" becomes "a\(b\)". Line breaks
// become spaces, one for each byte, as the marks are single lines.
std::string escape_pdf_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '(' || c == ')') out += '\\';
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}

core::Result<PdfToolResult> mark_pdf_document(const power::UndoStore& store, const MarkPdfRequest& request) {
    const std::string_view text = core::trim_blanks(request.text);
    if (text.empty() && !request.page_numbers)
        return core::fail(ErrorCode::InvalidInput, "Enter watermark text or enable page numbers.");
    if (!request.mode.empty() && request.mode != "copy" && request.mode != "replace")
        return core::fail(ErrorCode::InvalidInput, "mode must be copy or replace.");
    const bool replace = request.mode == "replace";
    const auto encoded = win_ansi_text(text);
    if (!encoded) return core::fail(ErrorCode::InvalidInput, "The watermark text can only use Latin characters.");
    TRY(auto document, load_pdf_document(store.file_system, request.input_path));
    const MarkText marks{escape_pdf_text(*encoded), request.page_numbers, request.diagonal};
    TRY_VOID(pdf_boundary([&] { return mark_pages(document, marks); }));
    const fs::path output = marked_output_path(store.file_system, request, replace);
    // In mode copy the target is taken only when every free variant is; it is then kept for undo.
    TRY(auto written, put_pdf_in_place(store, *document.state().qpdf, output, true, kMarkLabel));
    PdfToolResult result{.paths = {core::utf8_lossy(output.native())},
                         .pages = static_cast<std::uint32_t>(document.page_count()),
                         .bytes_written = written.bytes,
                         .undo_ids = {}};
    // A replaced file already has its record. A new file in copy mode gets a created-output record
    // here, while replace mode without a replaced file leaves the list empty.
    if (written.replaced_undo_id) {
        result.undo_ids.push_back(std::move(*written.replaced_undo_id));
    } else if (!replace) {
        TRY(auto id, power::record_created_outputs(store, {result.paths.front()}, kMarkLabel));
        result.undo_ids.push_back(std::move(id));
    }
    return result;
}

}  // namespace tervane::media
