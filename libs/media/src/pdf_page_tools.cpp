/*
 * Counts, merges, splits and extracts PDF pages. The three tools that write turn their request
 * into a list of PageRef entries, and write_pages copies those pages into a fresh document and
 * hands it to put_pdf_in_place. Requests count pages from 1 and PageRef from 0, so the shift
 * happens where the lists are built. The source documents stay in the calling function while their
 * pages are copied, because the entries only point to them. Split and extract also return undo
 * ids, while merge returns none.
 */
#include "tervane/media/pdf_page_tools.hpp"

#include <set>

#include <fmt/format.h>

#include "pdf_qpdf.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/media/pdf_document.hpp"
#include "tervane/media/pdf_output.hpp"
#include "tervane/power/atomic_output.hpp"

namespace tervane::core::json {
template struct Codec<media::MergePdfRequest>;
template struct Codec<media::PdfPageRange>;
template struct Codec<media::SplitPdfRequest>;
template struct Codec<media::ExtractPdfPagesRequest>;
template struct Codec<media::PdfToolResult>;
}  // namespace tervane::core::json

namespace tervane::media {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

constexpr std::string_view kSplitLabel = "Split PDF";
constexpr std::string_view kExtractLabel = "Extract PDF pages";

// One output page: a page (0-based) of one of the documents.
struct PageRef {
    // Not owned: the document must neither move nor end while the entry is in use.
    PdfDocument* document = nullptr;
    std::size_t page = 0;
};

// A fresh document of the pages in order. Each page takes what it inherits before it is copied,
// so that its boxes, resources and rotation go with it; a page named again is a shallow copy of
// the first, since one page object cannot stand twice in a page tree.
core::Result<void> fill_with_pages(QPDF& out, const std::vector<PageRef>& pages) {
    out.setLogger(quiet_pdf_logger());
    out.emptyPDF();
    // Object ids in the new document of the pages placed so far. Copying the same source page
    // again gives the object already made, so a repeated id marks a repeated page.
    std::set<QPDFObjGen> added;
    for (const auto& ref : pages) {
        auto& source = ref.document->state();
        // Runs for each entry, also when the same document was handled before; it has to come
        // before the copy, since a copied page leaves its parent nodes behind.
        source.qpdf->pushInheritedAttributesToPage();
        QPDFObjectHandle page = out.copyForeignObject(source.pages[ref.page]);
        if (!added.insert(page.getObjGen()).second) page = out.makeIndirectObject(page.shallowCopy());
        // False appends, so the order of the list is the order of the output.
        out.addPage(page, false);
    }
    return {};
}

core::Result<WrittenPdf> write_pages(const power::UndoStore& store, const std::vector<PageRef>& pages,
                                     const fs::path& target, bool replace, std::optional<std::string_view> label) {
    QPDF out;
    TRY_VOID(pdf_boundary([&] { return fill_with_pages(out, pages); }));
    return put_pdf_in_place(store, out, target, replace, label);
}

// Both ends are 0-based and included: 1 to 4 gives four entries.
std::vector<PageRef> page_run(PdfDocument& document, std::size_t first, std::size_t last) {
    std::vector<PageRef> refs;
    for (std::size_t page = first; page <= last; ++page) refs.push_back({&document, page});
    return refs;
}

std::string file_stem_or_document(const fs::path& path) {
    const std::string stem = core::utf8_lossy(path.stem().native());
    return stem.empty() ? "document" : stem;
}

// The record id of a written output: its replaceFile record, or one removeCreated record of its own.
core::Result<std::string> undo_id_of(const power::UndoStore& store, WrittenPdf written, const fs::path& path,
                                     std::string_view label) {
    if (written.replaced_undo_id) return std::move(*written.replaced_undo_id);
    return power::record_created_outputs(store, {core::utf8_lossy(path.native())}, label);
}

}  // namespace

core::Result<std::uint32_t> count_pdf_pages(ops::FileSystem& file_system, const fs::path& path) {
    // Loads the document just as the tools do, so a file that cannot be loaded gives an error and
    // not a count of zero.
    TRY(auto document, load_pdf_document(file_system, path));
    return static_cast<std::uint32_t>(document.page_count());
}

core::Result<PdfToolResult> merge_pdfs(const power::UndoStore& store, const MergePdfRequest& request) {
    if (request.input_paths.size() < 2)
        return core::fail(ErrorCode::InvalidInput, "Choose at least two PDF files to merge.");
    if (request.input_paths.size() > kMaxMergeInputs)
        return core::fail(ErrorCode::InvalidInput, "At most 200 PDFs can be merged at once.");
    if (core::trim_blanks(request.output_path).empty())
        return core::fail(ErrorCode::InvalidInput, "Choose an output PDF path.");
    // Filled completely before any PageRef is made, since a vector that grows would move the
    // documents away from under the pointers.
    std::vector<PdfDocument> documents;
    documents.reserve(request.input_paths.size());
    std::size_t total = 0;
    for (const auto& input : request.input_paths) {
        TRY(auto document, load_pdf_document(store.file_system, input));
        total += document.page_count();
        documents.push_back(std::move(document));
    }
    // The total is known only after every input is loaded, and is checked before any page is
    // copied.
    if (total > kMaxPdfPages) return core::fail(ErrorCode::InvalidInput, "The merged PDF would exceed 5000 pages.");
    std::vector<PageRef> pages;
    pages.reserve(total);
    for (auto& document : documents) {
        auto run = page_run(document, 0, document.page_count() - 1);
        pages.insert(pages.end(), run.begin(), run.end());
    }
    // A taken name is never replaced: when every free variant is taken too, the merge refuses.
    const fs::path output = unique_output_path(store.file_system, request.output_path);
    // Without a label no undo record is made, so the result's undo_ids stay empty.
    TRY(const auto written, write_pages(store, pages, output, false, std::nullopt));
    return PdfToolResult{.paths = {core::utf8_lossy(output.native())},
                         .pages = static_cast<std::uint32_t>(total),
                         .bytes_written = written.bytes};
}

core::Result<PdfToolResult> split_pdf(const power::UndoStore& store, const SplitPdfRequest& request) {
    auto& file_system = store.file_system;
    TRY(auto document, load_pdf_document(file_system, request.input_path));
    const auto count = static_cast<std::uint32_t>(document.page_count());
    // A copy, because an empty list is filled in below.
    std::vector<PdfPageRange> ranges = request.ranges;
    // All ranges are checked before the first file is written, so a bad one leaves no parts
    // behind. With 10 pages, 0-2, 5-4 and 3-12 are refused; testing the end against the count is
    // enough, as the start is not above it.
    for (const auto& range : ranges)
        if (range.start == 0 || range.end < range.start || range.end > count)
            return core::fail(ErrorCode::InvalidInput,
                              fmt::format("Page range {}-{} is outside 1..={}.", range.start, range.end, count));
    // No ranges means one file per page.
    if (ranges.empty())
        for (std::uint32_t page = 1; page <= count; ++page) ranges.push_back({page, page});

    const fs::path input(request.input_path);
    const std::string_view output_dir = core::trim_blanks(request.output_dir);
    const fs::path folder = !output_dir.empty()       ? fs::path(std::string(output_dir))
                            : input.has_parent_path() ? input.parent_path()
                                                      : fs::path(".");
    // Comes after the range check, so a refused range creates no folder.
    TRY_VOID(power::SeamFileWriter(file_system).create_directories(folder));
    const std::string_view given_prefix = request.name_prefix ? core::trim_blanks(*request.name_prefix) : "";
    const std::string prefix = given_prefix.empty() ? file_stem_or_document(input) : std::string(given_prefix);

    PdfToolResult result;
    // Newly created parts only. They share a single undo record, while each replaced file brings
    // its own.
    std::vector<std::string> created;
    // The parts written so far stay undoable when a later one fails.
    const auto record_created = [&]() -> core::Result<void> {
        // Nothing new was created when every part replaced a file, or when the first part failed.
        if (created.empty()) return {};
        TRY(auto id, power::record_created_outputs(store, created, kSplitLabel));
        result.undo_ids.push_back(std::move(id));
        return {};
    };
    for (const auto& range : ranges) {
        // With the prefix "report", page 7 becomes "report-page-007.pdf" and 2 to 5 becomes
        // "report-pages-2-5.pdf".
        const std::string name = range.start == range.end
                                     ? fmt::format("{}-page-{:03}.pdf", prefix, range.start)
                                     : fmt::format("{}-pages-{}-{}.pdf", prefix, range.start, range.end);
        fs::path path = folder / name;
        // Looked up just before each write, so it also sees the parts already written: the same
        // range asked for twice gets two names.
        if (!request.replace) path = unique_output_path(file_system, path);
        // From 1-based to 0-based: the range 2 to 5 covers indexes 1 to 4.
        auto written = write_pages(store, page_run(document, range.start - 1, range.end - 1), path, request.replace,
                                   kSplitLabel);
        // The caller gets the error of the failed part; the outcome of recording the earlier ones
        // is dropped so that it cannot hide that error.
        if (!written) {
            (void)record_created();
            return core::fail(std::move(written).error());
        }
        const std::string shown = core::utf8_lossy(path.native());
        if (auto& replaced = written->replaced_undo_id)
            result.undo_ids.push_back(std::move(*replaced));
        else
            created.push_back(shown);
        result.paths.push_back(shown);
        // Both ends count, so 2 to 5 adds 4; a page in two ranges is counted twice.
        result.pages += range.end - range.start + 1;
        result.bytes_written += written->bytes;
    }
    TRY_VOID(record_created());
    return result;
}

core::Result<PdfToolResult> extract_pdf_pages(const power::UndoStore& store, const ExtractPdfPagesRequest& request) {
    if (request.pages.empty()) return core::fail(ErrorCode::InvalidInput, "Choose at least one page to extract.");
    TRY(auto document, load_pdf_document(store.file_system, request.input_path));
    const auto count = static_cast<std::uint32_t>(document.page_count());
    std::vector<PageRef> pages;
    // Keeps the requested order and repeats: 3, 1, 3 gives three output pages, the last a copy of
    // the first.
    for (const std::uint32_t page : request.pages) {
        if (page < 1 || page > count)
            return core::fail(ErrorCode::InvalidInput, fmt::format("Page {} is outside 1..={}.", page, count));
        pages.push_back({&document, page - 1});
    }
    if (core::trim_blanks(request.output_path).empty())
        return core::fail(ErrorCode::InvalidInput, "Choose an output PDF path.");
    const fs::path output = request.replace ? fs::path(request.output_path)
                                            : unique_output_path(store.file_system, request.output_path);
    TRY(auto written, write_pages(store, pages, output, request.replace, kExtractLabel));
    // Taken out first, because `written` is moved into undo_id_of on the next step.
    const std::uint64_t bytes = written.bytes;
    TRY(auto id, undo_id_of(store, std::move(written), output, kExtractLabel));
    return PdfToolResult{.paths = {core::utf8_lossy(output.native())},
                         .pages = static_cast<std::uint32_t>(request.pages.size()),
                         .bytes_written = bytes,
                         .undo_ids = {std::move(id)}};
}

}  // namespace tervane::media
