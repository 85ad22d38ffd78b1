#pragma once
// The text of Word, Excel, PowerPoint and OpenDocument packages as named sections, found by
// plain text search for a few fixed tags (no XML parser, no namespaces) and capped so that a
// preview of a huge document stays small.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/expected.hpp"
#include "tervane/metadata/zip_package.hpp"
#include "tervane/preview/preview_document.hpp"

namespace tervane::preview {

// Bytes of one part that are read; a longer part is cut there without notice.
inline constexpr std::size_t kOfficePartReadBytes = 4'194'304;
inline constexpr std::string_view kOfficeUnsafeToRead =
    "The document's text could not be read safely: its main part is far larger than it can show.";
inline constexpr std::size_t kOfficeTextBudget = 24'000;
inline constexpr std::size_t kOfficeSlideText = 4'000;
inline constexpr std::size_t kOfficeCellText = 4'096;
// Slides (pptx), pages (odp) and tables (ods) alike.
inline constexpr std::size_t kOfficeMaxSlides = 60;
inline constexpr std::size_t kOfficeMaxSheets = 59;
inline constexpr std::size_t kOfficeMaxRows = 200;
inline constexpr std::size_t kOfficeMaxCells = 40;
inline constexpr std::size_t kOfficeMaxParagraphs = 600;

struct OfficeSections {
    std::vector<OfficeSection> sections;
    bool truncated = false;
};
// The failure is a user text.
using OfficeExtraction = core::Expected<OfficeSections, std::string>;

struct CappedText {
    std::string text;
    bool truncated = false;
};

OfficeExtraction extract_docx_sections(const metadata::ZipPackage& package);
OfficeExtraction extract_xlsx_sections(const metadata::ZipPackage& package);
OfficeExtraction extract_pptx_sections(const metadata::ZipPackage& package);
OfficeExtraction extract_odt_sections(const metadata::ZipPackage& package);
OfficeExtraction extract_ods_sections(const metadata::ZipPackage& package);
OfficeExtraction extract_odp_sections(const metadata::ZipPackage& package);
// The extractor of a lower-case extension (docx, xlsx, pptx, odt, ods, odp); none for others.
using OfficeExtractor = OfficeExtraction (*)(const metadata::ZipPackage&);
std::optional<OfficeExtractor> office_extractor(std::string_view extension);

// The first kOfficePartReadBytes of the entry as UTF-8 with U+FFFD; none when missing or unreadable.
std::optional<std::string> read_zip_entry_text(const metadata::ZipPackage& package, const std::string& name);
// Everything between "<" and ">" dropped (a stray ">" too), then the entities decoded.
std::string strip_markup(std::string_view text);
// The five named entities and numeric references to Unicode scalar values, in one pass.
std::string decode_xml_entities(std::string_view text);
// strip_markup, cut at kOfficeTextBudget characters.
CappedText markup_text_capped(std::string_view text);
// The text of the elements named `tag`, with a line break at each end of a `paragraph` element,
// found by plain text search for "<tag" and "</tag" (so "w:t" also finds "w:tab" and "w:tbl").
CappedText extract_tagged_text(std::string_view xml, std::string_view tag, std::optional<std::string_view> paragraph,
                               std::size_t limit);
// The decoded value of the first `name="…"` in the text.
std::optional<std::string> find_attribute_value(std::string_view text, std::string_view name);

}  // namespace tervane::preview
