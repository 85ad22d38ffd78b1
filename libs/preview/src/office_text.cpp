/*
 * Pulls plain text out of docx, xlsx, pptx, odt, ods and odp packages by searching their XML parts
 * as strings, without building a document tree. office_extractor picks the function for an
 * extension; that function reads ZIP entries, cuts out elements with find, and lets strip_markup
 * drop the tags before decode_xml_entities turns references into characters. The result is a list
 * of named sections with one truncated flag, which helpers set through a reference. Spreadsheet
 * and slide extractors also hand one remaining text budget from section to section and stop when
 * it reaches zero. Helpers work on views, so the XML string of a part must outlive them.
 */
#include "tervane/preview/office_text.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "tervane/core/unicode_text.hpp"

namespace tervane::preview {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The references XML itself predefines. decode_xml_entities leaves another name, such as &nbsp;,
// as it was written. No reference here is a prefix of another, so the order of the table does not
// matter.
struct NamedEntity {
    std::string_view reference;
    char character;
};
constexpr NamedEntity kNamedEntities[] = {
    {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'},
};

std::string trimmed(std::string_view text) { return std::string(core::trim_blanks(text)); }

// Trims at the end only, so the tabs of empty leading cells survive and later values keep their
// column. The offset is a pointer difference, which relies on trim_blanks returning a view into
// the same text: an inner part at offset 2 with 3 bytes keeps the first 5 bytes. An empty inner
// part returns early, before its pointer is used.
std::string trimmed_end(std::string_view text) {
    const std::string_view inner = core::trim_blanks(text);
    if (inner.empty()) return {};
    return std::string(text.substr(0, static_cast<std::size_t>(inner.data() - text.data()) + inner.size()));
}

// The bytes of the first `count` characters.
std::string_view first_chars(std::string_view text, std::size_t count) {
    // Advances by whole code points, so a cut never falls inside a multi-byte character. A text
    // shorter than the count comes back whole.
    std::size_t at = 0;
    for (; count > 0 && at < text.size(); --count) at += core::decode_code_point(text, at).length;
    return text.substr(0, at);
}

// Subtraction that stops at zero. Plain size_t arithmetic would wrap to a huge budget when a
// section costs more than is left, which does happen: with 10 left, a 10-byte slide costs 11 with
// its separator, and the result must be 0.
std::size_t less_by(std::size_t budget, std::size_t spent) { return budget > spent ? budget - spent : 0; }

// Accepts the text only when all of it is a decimal number that fits 64 bits. "12" gives 12, while
// "12a", "-1", " 12", an empty text and an overflowing number give nullopt, so callers trim blanks
// first where they may occur.
std::optional<std::uint64_t> parse_decimal(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Takes what stands between "&#" and ";". "65" and "x41" both give U+0041. A bare "x", trailing
// characters or a number too large for 32 bits give nullopt, and the caller then keeps the
// reference as plain text.
std::optional<char32_t> numeric_reference(std::string_view body) {
    int base = 10;
    if (!body.empty() && (body.front() == 'x' || body.front() == 'X')) {
        base = 16;
        body.remove_prefix(1);
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, base);
    if (body.empty() || error != std::errc() || end != body.data() + body.size()) return std::nullopt;
    // Surrogates and values above U+10FFFF are not Unicode scalar values and have no valid UTF-8
    // form, so they must not reach append_utf8.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(value);
}

std::string join(const std::vector<std::string>& parts, char separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::string numbered(std::string_view word, std::uint64_t number) { return std::string(word) + std::to_string(number); }

// Wraps a whole document as one section. A blank text still yields a section, so an empty document
// counts as a success and not as an error.
OfficeSections single_section(std::string name, const CappedText& text) {
    return {{OfficeSection{std::move(name), trimmed(text.text)}}, text.truncated};
}

// One xlsx cell's text from the cell's markup, "<c" to the end of "</c>".
std::string xlsx_cell_text(std::string_view cell, const std::vector<std::string>& shared) {
    const std::string_view start_tag = cell.substr(0, cell.find('>'));
    const auto type = find_attribute_value(start_tag, "t");
    // Inline strings keep their text in <t> elements within the cell itself, so neither <v> nor
    // the shared table is consulted.
    if (type == "inlineStr") return trimmed(extract_tagged_text(cell, "t", std::nullopt, kOfficeCellText).text);
    const std::string value = extract_tagged_text(cell, "v", std::nullopt, kOfficeCellText).text;
    if (type == "b") return core::trim_blanks(value) == "1" ? "TRUE" : "FALSE";
    // Here <v> holds an index into the shared strings, not text. With three shared strings, "2"
    // gives the third, while "7" fails the bound check and falls through to the return below,
    // which shows the raw 7. Numbers and other cell types also end there with their stored value.
    if (type == "s") {
        const auto index = parse_decimal(core::trim_blanks(value));
        if (index && *index < shared.size()) return trimmed(shared[static_cast<std::size_t>(*index)]);
    }
    return trimmed(value);
}

// The row's cells joined by tabs; `truncated` set when more than the cell cap were there.
std::string xlsx_row_text(std::string_view row, const std::vector<std::string>& shared, bool& truncated) {
    std::vector<std::string> cells;
    std::size_t at = 0;
    while (true) {
        const std::size_t start = row.find("<c", at);
        if (start == npos) break;
        if (cells.size() == kOfficeMaxCells) {
            truncated = true;
            break;
        }
        const std::size_t close = row.find("</c>", start);
        // With no </c> left in the row, only self-closing cells can still be read. Each adds an
        // empty string so that its column is not lost from the joined row; a cell that is neither
        // closed nor self-closing ends the row. The look at end - 1 stays in bounds because end
        // lies after start.
        if (close == npos) {
            const std::size_t end = row.find('>', start);
            if (end == npos || row[end - 1] != '/') break;
            cells.emplace_back();
            at = end + 1;
            continue;
        }
        cells.push_back(xlsx_cell_text(row.substr(start, close + 4 - start), shared));
        at = close + 4;
    }
    return trimmed_end(join(cells, '\t'));
}

// The search for "<sheet" also hits the enclosing <sheets> tag, which drops out because it has no
// name attribute.
std::vector<std::string> xlsx_sheet_names(std::string_view workbook) {
    std::vector<std::string> names;
    for (std::size_t at = workbook.find("<sheet"); at != npos; at = workbook.find("<sheet", at + 1)) {
        const std::size_t end = workbook.find('>', at);
        if (end == npos) break;
        if (auto name = find_attribute_value(workbook.substr(at, end - at), "name")) names.push_back(std::move(*name));
    }
    return names;
}

// The relationship id of each sheet, in the same order as the names.
std::vector<std::string> xlsx_sheet_relationship_ids(std::string_view workbook) {
    std::vector<std::string> ids;
    for (std::size_t at = workbook.find("<sheet"); at != npos; at = workbook.find("<sheet", at + 1)) {
        const std::size_t end = workbook.find('>', at);
        if (end == npos) break;
        const std::string_view tag = workbook.substr(at, end - at);
        // Applies the same name test as xlsx_sheet_names, and a sheet without a relationship id
        // adds an empty string. Skipping it would shift the later ids and pair sheets with the
        // wrong names.
        if (find_attribute_value(tag, "name")) ids.push_back(find_attribute_value(tag, "r:id").value_or(""));
    }
    return ids;
}

struct Relationship {
    std::string id, type, target;
};

// The relationships of a part (or of the package, for ""), their targets as entry names.
std::vector<Relationship> relationships_of(const metadata::ZipPackage& package, std::string_view part) {
    // The relationships of a part live in a _rels folder beside it. "xl/workbook.xml" splits into
    // "xl/" and "workbook.xml" and gives "xl/_rels/workbook.xml.rels"; the empty part gives
    // "_rels/.rels", which belongs to the package.
    const std::size_t slash = part.rfind('/');
    const std::string folder(slash == npos ? std::string_view() : part.substr(0, slash + 1));
    const std::string name(slash == npos ? part : part.substr(slash + 1));
    std::vector<Relationship> found;
    const auto text = read_zip_entry_text(package, folder + "_rels/" + name + ".rels");
    // A missing relationships entry is no error: callers get an empty list and fall back to the
    // usual part names.
    if (!text) return found;
    const std::string_view xml = *text;
    // The space after the name keeps the search from stopping at the <Relationships> root element.
    for (std::size_t at = xml.find("<Relationship "); at != npos; at = xml.find("<Relationship ", at + 1)) {
        const std::size_t end = xml.find('>', at);
        if (end == npos) break;
        const std::string_view tag = xml.substr(at, end - at);
        auto target = find_attribute_value(tag, "Target");
        // An external target names something outside the package, so there is no entry to read for
        // it.
        if (!target || find_attribute_value(tag, "TargetMode") == "External") continue;
        // A target from the package root starts with "/"; others go from the part's folder.
        std::string entry = target->starts_with('/') ? target->substr(1) : folder + *target;
        // find_attribute_value matches without regard to word boundaries. The leading space in "
        // Id" keeps it from matching the tail of a longer attribute name.
        found.push_back({find_attribute_value(tag, " Id").value_or(""), find_attribute_value(tag, "Type").value_or(""),
                         std::move(entry)});
    }
    return found;
}

// Compares only the end of the type, because the URI before it differs between the transitional
// and strict forms of the format. The first match wins.
std::optional<std::string> target_of_type(const std::vector<Relationship>& relationships, std::string_view type_end) {
    for (const auto& relationship : relationships)
        if (relationship.type.ends_with(type_end)) return relationship.target;
    return std::nullopt;
}

// The workbook the package's relationships name, under whatever part name it was written.
std::string workbook_part(const metadata::ZipPackage& package) {
    return target_of_type(relationships_of(package, ""), "/officeDocument").value_or("xl/workbook.xml");
}

// Cells refer to these strings by position, so each <si> read adds one entry, even an empty one;
// dropping blanks would shift the indexes after them. A workbook without this part gives an empty
// list, and string cells then show their raw index.
std::vector<std::string> xlsx_shared_strings(const metadata::ZipPackage& package, const std::string& part) {
    std::vector<std::string> shared;
    const auto text = read_zip_entry_text(package, part);
    if (!text) return shared;
    const std::string_view xml = *text;
    for (std::size_t at = xml.find("<si"); at != npos; at = xml.find("<si", at)) {
        const std::size_t end = xml.find("</si>", at);
        if (end == npos) break;
        // A string with mixed formatting is split into several <t> runs. With no paragraph tag
        // given, they are joined directly: "Hel" and "lo" become "Hello".
        shared.push_back(extract_tagged_text(xml.substr(at, end + 5 - at), "t", std::nullopt, kOfficeCellText).text);
        at = end + 5;
    }
    return shared;
}

// One ods cell copied as often as it repeats; false when the row must end here. Copies beyond
// the row's cell cap mark the text truncated.
bool append_ods_cell(std::vector<std::string>& cells, const std::string& text, std::string_view start_tag,
                     bool& truncated) {
    const auto repeat_text = find_attribute_value(start_tag, "table:number-columns-repeated");
    const auto repeat = repeat_text ? parse_decimal(*repeat_text) : std::nullopt;
    // An absent, unreadable or zero repeat count means the cell stands once.
    const std::uint64_t copies = !repeat || *repeat == 0 ? 1 : *repeat;
    // The count comes from the document and can be enormous. The cap check inside the loop bounds
    // the work to one full row whatever the count says.
    for (std::uint64_t i = 0; i < copies; ++i) {
        if (cells.size() == kOfficeMaxCells) {
            truncated = true;
            return false;
        }
        cells.push_back(text);
    }
    return true;
}

std::string ods_row_text(std::string_view row, bool& truncated) {
    constexpr std::string_view kCell = "<table:table-cell";
    constexpr std::string_view kCellEnd = "</table:table-cell>";
    std::vector<std::string> cells;
    std::size_t at = 0;
    while (true) {
        const std::size_t start = row.find(kCell, at);
        if (start == npos) break;
        if (cells.size() == kOfficeMaxCells) {
            truncated = true;
            break;
        }
        const std::size_t tag_end = row.find('>', start);
        if (tag_end == npos) break;
        const std::string_view start_tag = row.substr(start, tag_end + 1 - start);
        std::string text;
        // A self-closing cell has no body and no end tag of its own, so looking for one would run
        // into the next cell. Its text stays empty, but it still goes to append_ods_cell because
        // it may carry a repeat count.
        if (row[tag_end - 1] == '/') {
            at = tag_end + 1;
        } else {
            const std::size_t close = row.find(kCellEnd, start);
            if (close == npos || tag_end > close) break;
            text = trimmed(strip_markup(row.substr(tag_end + 1, close - tag_end - 1)));
            at = close + kCellEnd.size();
        }
        if (!append_ods_cell(cells, text, start_tag, truncated)) break;
    }
    return trimmed_end(join(cells, '\t'));
}

// Joins the non-empty rows of one table with newlines. Empty rows count towards the row cap but
// add no text and cost no budget. The budget is only reduced here, by the row's bytes and one for
// the newline (100 becomes 69 after a 30-byte row); odf_element_sections tests it before it starts
// the next table.
std::string ods_table_text(std::string_view rows, std::size_t& budget, bool& truncated) {
    constexpr std::string_view kRow = "<table:table-row";
    constexpr std::string_view kRowEnd = "</table:table-row>";
    std::vector<std::string> collected;
    std::size_t read = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t start = rows.find(kRow, at);
        if (start == npos) break;
        if (read == kOfficeMaxRows) {
            truncated = true;
            break;
        }
        const std::size_t close = rows.find(kRowEnd, start);
        if (close == npos) break;
        ++read;
        std::string text = ods_row_text(rows.substr(start, close - start), truncated);
        if (!text.empty()) {
            budget = less_by(budget, text.size() + 1);
            collected.push_back(std::move(text));
        }
        at = close + kRowEnd.size();
    }
    return join(collected, '\n');
}

// One slide's paragraphs, within what is left of the budget and the per-slide share of it.
OfficeSection slide_section(std::string name, std::string_view xml, std::string_view tag, std::string_view paragraph,
                            std::size_t& budget, bool& truncated) {
    const auto text = extract_tagged_text(xml, tag, paragraph, std::min(budget, kOfficeSlideText));
    truncated = truncated || text.truncated;
    std::string slide = trimmed(text.text);
    // Charged after trimming, so blank edges cost nothing. The extra 1 means that even an empty
    // slide uses up a little of the budget.
    budget = less_by(budget, slide.size() + 1);
    return {std::move(name), std::move(slide)};
}

// One matched element, handed to make_section. Both views point into the content string held by
// odf_element_sections, so they must not be kept after the call. The number counts from 1 and
// serves to name sections.
struct OdfElement {
    std::string_view start_tag;
    std::string_view body;
    std::size_t number;
};

// One section per <element …>…</element> of an ODF content part, within the text budget and the section cap; a
// part without one gives the whole part's text as fallback_name.
template <typename MakeSection>
OfficeExtraction odf_element_sections(const metadata::ZipPackage& package, std::string_view kind,
                                      std::string_view element, std::string fallback_name, MakeSection make_section) {
    const auto content = read_zip_entry_text(package, "content.xml");
    if (!content) return core::unexpected("The ODF " + std::string(kind) + " has no readable content.xml.");
    const std::string_view xml = *content;
    const std::string open = "<" + std::string(element);
    // The closing ">" belongs to the search text: without it, "</table:table" would also match
    // "</table:table-cell>" and end the table at its first cell.
    const std::string close_tag = "</" + std::string(element) + ">";
    OfficeSections out;
    std::size_t budget = kOfficeTextBudget;
    for (std::size_t at = xml.find(open); at != npos; at = xml.find(open, at)) {
        // Tested only once another element has been found, so a document that ends exactly at the
        // section cap or the budget is not marked truncated.
        if (out.sections.size() == kOfficeMaxSlides || budget == 0) {
            out.truncated = true;
            break;
        }
        const std::size_t tag_end = xml.find('>', at);
        const std::size_t close = xml.find(close_tag, at);
        if (tag_end == npos || close == npos || tag_end > close) break;
        const OdfElement found{xml.substr(at, tag_end + 1 - at), xml.substr(tag_end + 1, close - tag_end - 1),
                               out.sections.size() + 1};
        // make_section lowers the budget and may set the flag through these references, which is
        // how one section limits the next.
        out.sections.push_back(make_section(found, budget, out.truncated));
        at = close + close_tag.size();
    }
    // Also reached when the first element is malformed, since the loop then ends without a
    // section.
    if (out.sections.empty()) return single_section(std::move(fallback_name), markup_text_capped(xml));
    return out;
}

}  // namespace

std::optional<std::string> read_zip_entry_text(const metadata::ZipPackage& package, const std::string& name) {
    // Reads at most kOfficePartReadBytes and does not report whether the entry was cut there.
    // extract_docx_sections needs to know that, so it calls entry_bytes itself.
    auto read = package.entry_bytes(name, kOfficePartReadBytes);
    if (!read) return std::nullopt;
    return core::utf8_lossy(read->bytes);
}

// Decodes in a single pass and never looks again at its own output. "&amp;lt;" therefore becomes
// "&lt;" and not "<": the first five bytes give "&", and "lt;" is then copied as plain text. A
// reference that cannot be decoded keeps its "&" and is copied on unchanged.
std::string decode_xml_entities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '&') {
            out += text[at++];
            continue;
        }
        const std::string_view rest = text.substr(at);
        const auto named = std::ranges::find_if(kNamedEntities,
                                                [&](const NamedEntity& e) { return rest.starts_with(e.reference); });
        if (named != std::end(kNamedEntities)) {
            out += named->character;
            at += named->reference.size();
            continue;
        }
        // For "&#65;" the semicolon is at offset 4, the two digits from offset 2 go to
        // numeric_reference, and the position moves on by 5.
        const std::size_t semicolon = rest.starts_with("&#") ? rest.find(';', 2) : npos;
        if (semicolon != npos) {
            if (const auto code_point = numeric_reference(rest.substr(2, semicolon - 2))) {
                core::append_utf8(out, *code_point);
                at += semicolon + 1;
                continue;
            }
        }
        out += '&';
        ++at;
    }
    return out;
}

// Drops everything from "<" to the next ">", and decodes references only afterwards. In the other
// order, an escaped "&lt;b&gt;" in the text would turn into a tag and be removed with the markup.
// Nothing is put in place of a tag, so text on both sides of it runs together.
std::string strip_markup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool in_markup = false;
    for (const char c : text) {
        if (c == '<')
            in_markup = true;
        else if (c == '>')
            in_markup = false;
        else if (!in_markup)
            out += c;
    }
    return decode_xml_entities(out);
}

// Measures and cuts in code points, unlike the budgets elsewhere, which are reduced by bytes.
CappedText markup_text_capped(std::string_view text) {
    std::string stripped = strip_markup(text);
    if (core::code_point_count(stripped) <= kOfficeTextBudget) return {std::move(stripped), false};
    return {std::string(first_chars(stripped, kOfficeTextBudget)), true};
}

// Finds the first name="value" with double quotes in the text and returns the value decoded. The
// name is matched as a plain substring, so a caller must pass a single tag, and a leading space
// where another attribute could end in the same name. An unclosed value gives nullopt.
std::optional<std::string> find_attribute_value(std::string_view text, std::string_view name) {
    const std::string opening = std::string(name) + "=\"";
    const std::size_t start = text.find(opening);
    if (start == npos) return std::nullopt;
    const std::size_t value_at = start + opening.size();
    const std::size_t end = text.find('"', value_at);
    if (end == npos) return std::nullopt;
    return decode_xml_entities(text.substr(value_at, end - value_at));
}

// Collects the contents of each matching element up to the limit. With a paragraph tag given, each
// paragraph end adds a newline: two w:p paragraphs holding the w:t texts "A" and "B" give
// "A\nB\n". Without one, the pieces are joined directly. A tag that is not closed ends the search,
// and what was collected so far is returned.
CappedText extract_tagged_text(std::string_view xml, std::string_view tag, std::optional<std::string_view> paragraph,
                               std::size_t limit) {
    const std::string open = "<" + std::string(tag);
    const std::string close = "</" + std::string(tag);
    const std::string paragraph_close = paragraph ? "</" + std::string(*paragraph) : std::string();
    CappedText out;
    std::size_t at = 0;
    while (true) {
        const std::size_t start = xml.find(open, at);
        if (paragraph) {
            // Whichever comes first, the next text element or the next paragraph end, is handled
            // first. This keeps the newlines in document order and gives an empty paragraph its
            // line break.
            const std::size_t end_of_paragraph = xml.find(paragraph_close, at);
            if (end_of_paragraph != npos && (start == npos || end_of_paragraph < start)) {
                if (out.text.size() < limit) out.text += '\n';
                at = end_of_paragraph + paragraph_close.size() + 1;
                continue;
            }
        }
        if (start == npos) break;
        const std::size_t tag_end = xml.find('>', start);
        if (tag_end == npos) break;
        // A self-closing element has no text and no end tag; searching for one would take the end
        // of a later element and swallow what lies between.
        if (xml[tag_end - 1] == '/') {
            at = tag_end + 1;
            continue;
        }
        const std::size_t end = xml.find(close, tag_end + 1);
        if (end == npos) break;
        const std::string text = strip_markup(xml.substr(tag_end + 1, end - tag_end - 1));
        // The text never grows past the limit before this point, so the subtraction cannot wrap.
        // The test counts bytes while first_chars counts characters, so a cut in non-ASCII text
        // can leave more bytes than the limit; less_by absorbs that for the budget.
        if (out.text.size() + text.size() > limit) {
            out.text += first_chars(text, limit - out.text.size());
            out.truncated = true;
            break;
        }
        out.text += text;
        // When the text element is itself the paragraph, as in odp, its end tag is consumed by the
        // step below and the paragraph branch above never sees it, so the newline has to be added
        // here.
        if (paragraph == tag && out.text.size() < limit) out.text += '\n';
        at = end + close.size();
    }
    return out;
}

OfficeExtraction extract_docx_sections(const metadata::ZipPackage& package) {
    const auto read = package.entry_bytes("word/document.xml", kOfficePartReadBytes);
    if (!read) return core::unexpected(std::string("The Word document has no readable document.xml."));
    const std::string xml = core::utf8_lossy(read->bytes);
    auto text = extract_tagged_text(xml, "w:t", "w:p", kOfficeTextBudget);
    // A main part that inflates past what is read and shows no text by then (a bomb, or text
    // behind a flood of markup) is no empty document: it could not be read safely.
    if (read->cut && core::trim_blanks(text.text).empty()) return core::unexpected(std::string(kOfficeUnsafeToRead));
    return single_section("Document", text);
}

OfficeExtraction extract_pptx_sections(const metadata::ZipPackage& package) {
    constexpr std::string_view kPrefix = "ppt/slides/slide";
    constexpr std::string_view kSuffix = ".xml";
    std::vector<std::pair<std::uint32_t, std::string>> slides;
    for (auto& name : package.entry_names()) {
        const std::string_view view = name;
        // The length test comes first so that the digits' length below cannot wrap.
        // "ppt/slides/slide12.xml" has 22 bytes, less 16 for the prefix and 4 for the suffix,
        // which leaves "12". Names with anything but digits there are skipped.
        if (view.size() <= kPrefix.size() + kSuffix.size() || !view.starts_with(kPrefix) || !view.ends_with(kSuffix))
            continue;
        // Parsed before the name is moved into the list, because the view points into that name.
        const auto number = parse_decimal(view.substr(kPrefix.size(), view.size() - kPrefix.size() - kSuffix.size()));
        if (number && *number <= UINT32_MAX) slides.emplace_back(static_cast<std::uint32_t>(*number), std::move(name));
    }
    if (slides.empty()) {
        // A presentation without a slide is a valid, empty one.
        if (read_zip_entry_text(package, "ppt/presentation.xml")) return OfficeSections{};
        return core::unexpected(std::string("The presentation has no readable slides."));
    }
    // Sorts by number, since as text slide10 would come before slide2. Entries with equal numbers,
    // such as slide1 and slide01, keep their package order.
    std::ranges::stable_sort(slides, {}, &std::pair<std::uint32_t, std::string>::first);
    OfficeSections out;
    std::size_t budget = kOfficeTextBudget;
    for (std::size_t i = 0; i < slides.size() && i < kOfficeMaxSlides; ++i) {
        if (budget == 0) {
            out.truncated = true;
            break;
        }
        const auto xml = read_zip_entry_text(package, slides[i].second);
        // An unreadable slide is left out, but the others keep the number from their part name, so
        // the titles can show a gap.
        if (!xml) continue;
        out.sections.push_back(
            slide_section(numbered("Slide ", slides[i].first), *xml, "a:t", "a:p", budget, out.truncated));
    }
    return out;
}

OfficeExtraction extract_xlsx_sections(const metadata::ZipPackage& package) {
    const std::string workbook_name = workbook_part(package);
    const auto workbook = read_zip_entry_text(package, workbook_name);
    if (!workbook) return core::unexpected(std::string("The Excel workbook has no readable workbook.xml."));
    const auto names = xlsx_sheet_names(*workbook);
    const auto relationships = relationships_of(package, workbook_name);
    const auto shared = xlsx_shared_strings(
        package, target_of_type(relationships, "/sharedStrings").value_or("xl/sharedStrings.xml"));
    // Each sheet's part by its relationship, in the workbook's order; by its usual name otherwise.
    const auto ids = xlsx_sheet_relationship_ids(*workbook);
    // Takes a sheet number counted from 1, while ids counts from 0. An id without a matching
    // relationship also falls through to the usual name, so sheet 2 becomes
    // "xl/worksheets/sheet2.xml".
    const auto sheet_part = [&](std::size_t number) {
        if (number <= ids.size())
            for (const auto& relationship : relationships)
                if (relationship.id == ids[number - 1]) return relationship.target;
        return "xl/worksheets/sheet" + std::to_string(number) + ".xml";
    };
    OfficeSections out;
    std::size_t budget = kOfficeTextBudget;
    // The lower bound of 1 makes a workbook without readable sheet names still try its first
    // sheet, which is then titled "Sheet 1".
    const std::size_t sheets = std::clamp<std::size_t>(names.size(), 1, kOfficeMaxSheets);
    for (std::size_t i = 1; i <= sheets; ++i) {
        if (budget == 0) {
            out.truncated = true;
            break;
        }
        const auto sheet = read_zip_entry_text(package, sheet_part(i));
        if (!sheet) continue;
        const std::string_view xml = *sheet;
        std::vector<std::string> rows;
        std::size_t rows_read = 0;
        std::size_t collected = 0;
        for (std::size_t at = xml.find("<row"); at != npos; at = xml.find("<row", at)) {
            if (rows_read == kOfficeMaxRows || collected > budget) {
                out.truncated = true;
                break;
            }
            const std::size_t end = xml.find("</row>", at);
            if (end == npos) break;
            ++rows_read;
            std::string row = xlsx_row_text(xml.substr(at, end + 6 - at), shared, out.truncated);
            at = end + 6;
            // Blank rows are left out of the text but have already counted towards the row cap,
            // which bounds the work on a sheet full of them.
            if (row.empty()) continue;
            collected += row.size();
            budget = less_by(budget, row.size() + 1);
            rows.push_back(std::move(row));
        }
        // A sheet that was read but has no text still gets a section, so its name shows and the
        // workbook is not reported as unreadable.
        out.sections.push_back({i <= names.size() ? names[i - 1] : numbered("Sheet ", i), join(rows, '\n')});
    }
    if (out.sections.empty()) return core::unexpected(std::string("The Excel workbook has no readable sheets."));
    return out;
}

OfficeExtraction extract_odt_sections(const metadata::ZipPackage& package) {
    constexpr std::string_view kParagraph = "<text:p";
    constexpr std::string_view kParagraphEnd = "</text:p>";
    const auto content = read_zip_entry_text(package, "content.xml");
    if (!content) return core::unexpected(std::string("The ODF document has no readable content.xml."));
    const std::string_view xml = *content;
    CappedText out;
    std::size_t read = 0;
    for (std::size_t at = xml.find(kParagraph); at != npos; at = xml.find(kParagraph, at)) {
        if (read == kOfficeMaxParagraphs) {
            out.truncated = true;
            break;
        }
        const std::size_t tag_end = xml.find('>', at);
        const std::size_t close = xml.find(kParagraphEnd, at);
        if (tag_end == npos || close == npos || tag_end > close) break;
        ++read;
        const std::string text = strip_markup(xml.substr(tag_end + 1, close - tag_end - 1));
        at = close + kParagraphEnd.size();
        if (core::trim_blanks(text).empty()) continue;
        // Once the budget is spent, less_by gives 0 and the fitted part is empty, which is shorter
        // than the text and so sets the flag.
        const std::string_view fitted = first_chars(text, less_by(kOfficeTextBudget, out.text.size()));
        out.truncated = out.truncated || fitted.size() < text.size();
        out.text += fitted;
        out.text += '\n';
    }
    // Without any paragraph text, the markup of the whole part is stripped instead. That
    // assignment replaces the flag too, so an earlier cut, such as reaching the paragraph cap, is
    // saved first and merged back.
    if (core::trim_blanks(out.text).empty()) {
        const bool cut = out.truncated;
        out = markup_text_capped(xml);
        out.truncated = out.truncated || cut;
    }
    return single_section("Document", out);
}

OfficeExtraction extract_ods_sections(const metadata::ZipPackage& package) {
    return odf_element_sections(package, "spreadsheet", "table:table", "Sheet 1",
                                [](const OdfElement& table, std::size_t& budget, bool& truncated) {
                                    auto name = find_attribute_value(table.start_tag, "table:name");
                                    std::string rows = ods_table_text(table.body, budget, truncated);
                                    return OfficeSection{name ? std::move(*name) : numbered("Sheet ", table.number),
                                                         std::move(rows)};
                                });
}

OfficeExtraction extract_odp_sections(const metadata::ZipPackage& package) {
    // The text and paragraph tags are the same here, so extract_tagged_text ends each text:p with
    // a newline by its own rule for that case.
    return odf_element_sections(package, "presentation", "draw:page", "Slide 1",
                                [](const OdfElement& page, std::size_t& budget, bool& truncated) {
                                    return slide_section(numbered("Slide ", page.number), page.body, "text:p", "text:p",
                                                         budget, truncated);
                                });
}

// The comparison is exact: the extension must be in lower case and without its dot. "docx" is
// found, while "DOCX" and ".docx" give nullopt.
std::optional<OfficeExtractor> office_extractor(std::string_view extension) {
    constexpr std::pair<std::string_view, OfficeExtractor> kExtractors[] = {
        {"docx", extract_docx_sections}, {"xlsx", extract_xlsx_sections}, {"pptx", extract_pptx_sections},
        {"odt", extract_odt_sections},   {"ods", extract_ods_sections},   {"odp", extract_odp_sections},
    };
    for (const auto& [name, extractor] : kExtractors)
        if (name == extension) return extractor;
    return std::nullopt;
}

}  // namespace tervane::preview
