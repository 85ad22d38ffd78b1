#pragma once
// The command handlers of the PDF tools.

#include <cstdint>
#include <string>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "power/power_tools.hpp"
#include "tervane/core/error.hpp"
#include "tervane/media/pdf_marks.hpp"
#include "tervane/media/pdf_page_tools.hpp"

namespace tervane::desktop {

// A bare number; parsed on the blocking lane, since a large file takes a while.
core::Result<std::uint32_t> pdf_page_count(PowerTools& tools, const std::string& path);
CommandTask<core::Result<media::PdfToolResult>> merge_pdfs(CommandContext& context, PowerTools& tools,
                                                           media::MergePdfRequest request);
CommandTask<core::Result<media::PdfToolResult>> split_pdf(CommandContext& context, PowerTools& tools,
                                                          media::SplitPdfRequest request);
CommandTask<core::Result<media::PdfToolResult>> extract_pdf_pages(CommandContext& context, PowerTools& tools,
                                                                  media::ExtractPdfPagesRequest request);
CommandTask<core::Result<media::PdfToolResult>> mark_pdf(CommandContext& context, PowerTools& tools,
                                                         media::MarkPdfRequest request);

}  // namespace tervane::desktop
