/*
 * Identifies OOXML and ODF packages and reads their document properties from the XML entries of
 * the zip. The type table is consulted first, and an unrecognised package gives an empty result
 * without any property being read. Properties then come from the OOXML entries and after them from
 * the ODF ones, which fill title, author and counts only where these are still unset. The XML is
 * searched as plain text rather than parsed, with small helpers that turn missing, blank or zero
 * values into none.
 */
#include <array>

#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/office_properties.hpp"
#include "tervane/metadata/reader_helpers.hpp"

namespace tervane::metadata {

namespace {

// Each row sets just one of the first two fields, which tells the two families apart; the empty
// one must be skipped when matching.
struct PackageType {
    std::string_view content_types_marker;  // OOXML
    std::string_view odf_mime;              // ODF
    std::string_view extension;
    std::string_view mime;
    std::string_view kind_label;
};

constexpr std::array<PackageType, 9> kPackageTypes{{
    {"wordprocessingml.document.main", "", "docx",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document", "Word Document"},
    {"spreadsheetml.sheet.main", "", "xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
     "Excel Spreadsheet"},
    {"presentationml.presentation.main", "", "pptx",
     "application/vnd.openxmlformats-officedocument.presentationml.presentation", "PowerPoint Presentation"},
    // The same documents with macros: their main parts have types of their own.
    {"ms-word.document.macroEnabled.main", "", "docm", "application/vnd.ms-word.document.macroEnabled.12",
     "Word Macro-Enabled Document"},
    {"ms-excel.sheet.macroEnabled.main", "", "xlsm", "application/vnd.ms-excel.sheet.macroEnabled.12",
     "Excel Macro-Enabled Spreadsheet"},
    {"ms-powerpoint.presentation.macroEnabled.main", "", "pptm",
     "application/vnd.ms-powerpoint.presentation.macroEnabled.12", "PowerPoint Macro-Enabled Presentation"},
    {"", "application/vnd.oasis.opendocument.text", "odt", "application/vnd.oasis.opendocument.text",
     "ODF Text Document"},
    {"", "application/vnd.oasis.opendocument.spreadsheet", "ods", "application/vnd.oasis.opendocument.spreadsheet",
     "ODF Spreadsheet"},
    {"", "application/vnd.oasis.opendocument.presentation", "odp", "application/vnd.oasis.opendocument.presentation",
     "ODF Presentation"},
}};

const PackageType* recognise(const std::optional<std::string>& content_types,
                             const std::optional<std::string>& mimetype, std::optional<std::string_view> extension) {
    // The strongest evidence present decides alone: content types, then the mimetype entry, then
    // the file extension. If a stronger source exists but matches no row, the weaker ones are not
    // tried.
    if (content_types) {
        // The check for an empty marker matters because a search for "" succeeds at once, which
        // would make every OOXML file match the first ODF row.
        for (const auto& type : kPackageTypes)
            if (!type.content_types_marker.empty() &&
                content_types->find(type.content_types_marker) != std::string::npos)
                return &type;
        return nullptr;
    }
    if (mimetype) {
        // Blanks around the entry are tolerated, but the rest must match in full, so a longer type
        // such as a template's is not taken for the document type.
        const auto trimmed = core::trim_blanks(*mimetype);
        for (const auto& type : kPackageTypes)
            if (!type.odf_mime.empty() && type.odf_mime == trimmed) return &type;
        return nullptr;
    }
    // Compared exactly, so only a lower-case extension without a dot matches; a missing extension
    // equals no row.
    for (const auto& type : kPackageTypes)
        if (extension == type.extension) return &type;
    return nullptr;
}

// The five predefined entities in one left-to-right pass: a decoded "&" never starts another.
std::string decode_predefined_entities(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities{{
        {"&lt;", '<'},
        {"&gt;", '>'},
        {"&quot;", '"'},
        {"&apos;", '\''},
        {"&amp;", '&'},
    }};
    std::string out;
    out.reserve(text.size());
    // Example: "&amp;lt;" gives "&lt;", because the scan resumes after the whole entity.
    // References outside the table, such as "&#65;", are copied unchanged.
    for (std::size_t i = 0; i < text.size();) {
        bool decoded = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : kEntities) {
                if (text.substr(i).starts_with(entity)) {
                    out.push_back(c);
                    i += entity.size();
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded) out.push_back(text[i++]);
    }
    return out;
}

// "+" then digits only, within 32 bits.
std::optional<std::uint32_t> unsigned_decimal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!core::is_ascii_digit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested at each digit, so the 64-bit value cannot overflow however long the text is;
        // "4294967296" is refused at its last digit.
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Zero becomes none, so a count field is left unset rather than shown as 0.
std::optional<std::uint32_t> positive_count(const std::optional<std::string>& text, std::string_view needle) {
    if (!text) return std::nullopt;
    const auto count = count_occurrences(*text, needle);
    if (count == 0) return std::nullopt;
    return count;
}

// Start tags whose local name is `local`, with or without a namespace prefix ("<sheet " and
// "<x:sheet " alike); none counted is none.
std::optional<std::uint32_t> element_count(const std::optional<std::string>& text, std::string_view local) {
    if (!text) return std::nullopt;
    std::uint32_t count = 0;
    const std::string_view xml = *text;
    for (auto at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
        // The name stops at a blank, "/" or ">". For an end tag such as "</sheet>" that is at
        // once, leaving an empty name that is not counted, and "<sheets>" yields "sheets", which
        // differs from "sheet".
        const auto end = xml.find_first_of(" \t\r\n/>", at + 1);
        if (end == std::string_view::npos) break;
        std::string_view name = xml.substr(at + 1, end - at - 1);
        if (const auto colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
        if (name == local) ++count;
    }
    if (count == 0) return std::nullopt;
    return count;
}

std::optional<std::string> element_or(const std::string& xml, std::string_view name, std::string_view fallback) {
    // The fallback is also used when the first element exists but is blank, since xml_element_text
    // returns none for both.
    if (auto value = xml_element_text(xml, name)) return value;
    return xml_element_text(xml, fallback);
}

void push_element(ExtractedMetadata& result, std::string label, const std::optional<std::string>& value) {
    if (value) push_metadata_detail(result.details, std::move(label), *value);
}

void read_core_properties(const std::string& xml, ExtractedMetadata& result) {
    result.title = xml_element_text(xml, "dc:title");
    result.author = element_or(xml, "dc:creator", "cp:lastModifiedBy");
    push_element(result, "Document date", element_or(xml, "dcterms:created", "dcterms:modified"));
    push_element(result, "Subject", xml_element_text(xml, "dc:subject"));
    push_element(result, "Keywords", xml_element_text(xml, "cp:keywords"));
}

void read_app_properties(const std::string& xml, ExtractedMetadata& result) {
    // Text that is not a plain number within 32 bits leaves the page count unset.
    if (const auto pages = xml_element_text(xml, "Pages")) result.page_count = unsigned_decimal(*pages);
    push_element(result, "Words", xml_element_text(xml, "Words"));
    push_element(result, "Application", xml_element_text(xml, "Application"));
}

void read_odf_meta(const std::string& xml, ExtractedMetadata& result) {
    // Keeps what the OOXML core properties gave, unlike read_core_properties, which assigns title
    // and author outright and so has to run earlier.
    if (!result.title) result.title = xml_element_text(xml, "dc:title");
    if (!result.author) result.author = element_or(xml, "dc:creator", "meta:initial-creator");
    push_element(result, "Document date", xml_element_text(xml, "meta:creation-date"));
    push_element(result, "Application", xml_element_text(xml, "meta:generator"));
}

}  // namespace

// Returns the trimmed, decoded text of the first match, or none if the element is absent, unclosed
// or blank. Nested tags are not removed from the text.
std::optional<std::string> xml_element_text(std::string_view xml, std::string_view name) {
    const auto open = xml.find("<" + std::string(name));
    if (open == std::string_view::npos) return std::nullopt;
    // The start tag's name is followed by a search for ">", so attributes are allowed, as in
    // "<dcterms:created xsi:type=...>".
    const auto open_end = xml.find('>', open);
    if (open_end == std::string_view::npos) return std::nullopt;
    const auto close = xml.find("</" + std::string(name) + ">", open_end + 1);
    if (close == std::string_view::npos) return std::nullopt;
    // Trimming comes before decoding, so only literal blanks around the value are removed.
    auto text = decode_predefined_entities(core::trim_blanks(xml.substr(open_end + 1, close - open_end - 1)));
    if (text.empty()) return std::nullopt;
    return text;
}

std::uint32_t count_occurrences(std::string_view text, std::string_view needle) {
    // An empty needle would be found again at the same position for ever, as the search advances
    // by the needle's length.
    if (needle.empty()) return 0;
    std::uint32_t count = 0;
    // Matches do not overlap: "aa" is counted twice in "aaaa".
    for (auto at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size())) ++count;
    return count;
}

ExtractedMetadata read_office_properties(const ZipPackage& package, std::optional<std::string_view> extension) {
    ExtractedMetadata result;
    const auto* type = recognise(package.entry_text("[Content_Types].xml"), package.entry_text("mimetype"), extension);
    if (type == nullptr) return result;
    result.mime = std::string(type->mime);
    result.kind_label = std::string(type->kind_label);
    if (const auto core_xml = package.entry_text("docProps/core.xml")) read_core_properties(*core_xml, result);
    if (const auto app_xml = package.entry_text("docProps/app.xml")) read_app_properties(*app_xml, result);
    // A missing entry gives none, so a text document simply has no sheet or slide count.
    result.sheet_count = element_count(package.entry_text("xl/workbook.xml"), "sheet");
    result.slide_count = element_count(package.entry_text("ppt/presentation.xml"), "sldId");
    if (const auto meta_xml = package.entry_text("meta.xml")) read_odf_meta(*meta_xml, result);
    if (const auto content = package.entry_text("content.xml")) {
        // The trailing space in the needle keeps longer names such as "<table:table-row " out of
        // the count; it relies on the start tag having a space after its name.
        if (!result.sheet_count) result.sheet_count = positive_count(content, "<table:table ");
        if (!result.slide_count) result.slide_count = positive_count(content, "<draw:page ");
    }
    return result;
}

}  // namespace tervane::metadata
