/*
 * Passes PDF requests on to the media library, giving it the undo store for the commands that
 * produce or change documents. Those four are coroutines that take the request by value, so it
 * lives in the frame while the pool's lambda refers to it.
 */
#include "media/pdf_commands.hpp"

namespace tervane::desktop {

// Counting needs the file system alone, without the undo store. It parses on the calling thread,
// which is why its command row is of the blocking kind.
core::Result<std::uint32_t> pdf_page_count(PowerTools& tools, const std::string& path) {
    return media::count_pdf_pages(*tools.file_system, path);
}

// `tools` is held by reference across the wait, so its owner must outlive the task.
CommandTask<core::Result<media::PdfToolResult>> merge_pdfs(CommandContext& context, PowerTools& tools,
                                                           media::MergePdfRequest request) {
    co_return co_await context.blocking("Merge PDFs",
                                        [&tools, &request] { return media::merge_pdfs(tools.undo_store(), request); });
}

CommandTask<core::Result<media::PdfToolResult>> split_pdf(CommandContext& context, PowerTools& tools,
                                                          media::SplitPdfRequest request) {
    co_return co_await context.blocking("Split PDF",
                                        [&tools, &request] { return media::split_pdf(tools.undo_store(), request); });
}

CommandTask<core::Result<media::PdfToolResult>> extract_pdf_pages(CommandContext& context, PowerTools& tools,
                                                                  media::ExtractPdfPagesRequest request) {
    co_return co_await context.blocking(
        "Extract PDF pages", [&tools, &request] { return media::extract_pdf_pages(tools.undo_store(), request); });
}

CommandTask<core::Result<media::PdfToolResult>> mark_pdf(CommandContext& context, PowerTools& tools,
                                                         media::MarkPdfRequest request) {
    co_return co_await context.blocking(
        "Mark PDF", [&tools, &request] { return media::mark_pdf_document(tools.undo_store(), request); });
}

}  // namespace tervane::desktop
