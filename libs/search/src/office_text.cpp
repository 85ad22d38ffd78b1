// Office documents as indexable text: the XML of the parts that hold a document's words, each
// turned into plain text, within limits on parts, bytes, characters and time.

#include <string>
#include <string_view>

#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/markup_text.hpp"
#include "tervane/metadata/reader_helpers.hpp"
#include "tervane/search/content_extraction.hpp"

namespace tervane::search {
namespace {

// A part that is itself a compound file is an encrypted package stored inside the ZIP.
constexpr std::string_view kCompoundFileStart = "\xD0\xCF\x11\xE0";

// The size test keeps prefix and suffix from sharing characters. What lies between may be empty:
// "xl/worksheets/sheet.xml" passes just as "xl/worksheets/sheet12.xml" does.
bool between(std::string_view name, std::string_view prefix, std::string_view suffix) {
    return name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix);
}

bool is_text_part(ContentExtractor kind, std::string_view name) {
    switch (kind) {
        case ContentExtractor::docx: return name == "word/document.xml";
        case ContentExtractor::xlsx:
            return name == "xl/sharedStrings.xml" || between(name, "xl/worksheets/sheet", ".xml");
        case ContentExtractor::pptx: return between(name, "ppt/slides/slide", ".xml");
        case ContentExtractor::odf: return name == "content.xml";
        default: return false;
    }
}

}  // namespace

// Walks the entries in the package's own order. Reaching a limit ends the walk but keeps the text
// gathered so far, and the outcome is then marked as cut.
ExtractionOutcome office_package_text(const metadata::ZipPackage& package, ContentExtractor kind,
                                      const ExtractionBudget& budget) {
    std::string acc;
    std::size_t acc_chars = 0;
    std::size_t parts = 0;
    bool stopped = false;
    bool part_cut = false;
    for (const auto& name : package.entry_names()) {
        if (budget.spent()) {
            stopped = true;
            break;
        }
        if (!is_text_part(kind, name)) continue;
        // Counts text parts alone, before the read, so the part that passes the limit is never
        // opened.
        if (++parts > kExtractMaxOfficeParts) {
            stopped = true;
            break;
        }
        const auto read = package.entry_bytes(name, kExtractOfficePartBytes);
        if (!read) continue;
        part_cut = part_cut || read->cut;
        // One such part fails the whole document, and text from earlier parts is dropped.
        if (read->bytes.starts_with(kCompoundFileStart)) return ExtractionOutcome::failed(kExtractEncrypted);
        const std::string text = metadata::markup_to_text(core::utf8_lossy(read->bytes));
        if (!metadata::is_blank(text)) {
            acc += text;
            acc.push_back('\n');
            acc_chars += core::code_point_count(text) + 1;
        }
        // Tested after the part was added, so the text may run over by up to one part;
        // truncate_to_chars below trims the excess. The count includes the newline after each
        // part.
        if (acc_chars > kExtractMaxChars) {
            stopped = true;
            break;
        }
    }
    if (metadata::is_blank(acc)) return ExtractionOutcome::failed(kExtractNoText);
    const bool cut = truncate_to_chars(acc);
    return {std::move(acc), std::nullopt, stopped || part_cut || cut};
}

}  // namespace tervane::search
