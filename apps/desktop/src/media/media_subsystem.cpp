#include "media/media_subsystem.hpp"

#include "dispatch/command_adapter.hpp"
#include "media/pdf_commands.hpp"

namespace tervane::desktop {
namespace {

std::span<const CommandEntry> media_command_rows() {
    static const CommandEntry rows[] = {
        {"pdf_page_count", CommandKind::blocking, adapt(pdf_page_count, "path")},
        {"merge_pdfs", CommandKind::async, adapt(merge_pdfs, "request"), nullptr, "Merge PDFs"},
        {"split_pdf", CommandKind::async, adapt(split_pdf, "request"), nullptr, "Split PDF"},
        {"extract_pdf_pages", CommandKind::async, adapt(extract_pdf_pages, "request"), nullptr, "Extract PDF pages"},
        {"mark_pdf", CommandKind::async, adapt(mark_pdf, "request"), nullptr, "Mark PDF"},
    };
    return rows;
}

}  // namespace

const Subsystem kMediaSubsystem{"media tools", media_command_rows};

}  // namespace tervane::desktop
