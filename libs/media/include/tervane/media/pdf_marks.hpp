#pragma once
// A watermark text, page numbers or both stamped on every page of a PDF: each page's content is
// kept whole inside a saved graphics state, and one added stream draws the marks on top in
// Helvetica. The document keeps everything else (outlines, forms, information).

#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/media/pdf_page_tools.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::media {

struct MarkPdfRequest {
    std::string input_path{};
    std::string output_path{};
    std::string text{};
    bool page_numbers = false;
    std::string mode{};
    bool diagonal = false;
};

// The text in the font's WinAnsi encoding; none when a character has no place in it.
std::optional<std::string> win_ansi_text(std::string_view utf8);

// Backslashes and parentheses escaped for a PDF literal string, line breaks made spaces.
std::string escape_pdf_text(std::string_view text);

// Writes "<stem>-marked.pdf" beside the input (mode copy) or over it (mode replace), recorded for
// undo under "PDF markup".
core::Result<PdfToolResult> mark_pdf_document(const power::UndoStore& store, const MarkPdfRequest& request);

}  // namespace tervane::media

namespace tervane::core::json {

template <>
struct Fields<media::MarkPdfRequest> {
    using T = media::MarkPdfRequest;
    static constexpr std::string_view name = "MarkPdfRequest";
    static constexpr auto list = std::tuple{
        field("inputPath", &T::input_path, required),
        field("outputPath", &T::output_path),
        field("text", &T::text),
        field("pageNumbers", &T::page_numbers),
        field("mode", &T::mode),
        field("diagonal", &T::diagonal),
    };
};
extern template struct Codec<media::MarkPdfRequest>;

}  // namespace tervane::core::json
