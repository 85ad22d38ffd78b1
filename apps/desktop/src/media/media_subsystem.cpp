#include "media/media_subsystem.hpp"

#include <memory>

#include "dispatch/command_adapter.hpp"
#include "media/media_tools_commands.hpp"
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
        {"media_tools_status", CommandKind::blocking, adapt(media_tools_status)},
        {"convert_media", CommandKind::async, adapt(convert_media, "request"), nullptr, "Media convert"},
        {"trim_media", CommandKind::async, adapt(trim_media, "request"), nullptr, "Media trim"},
    };
    return rows;
}

void install_media(Installation& installation) { installation.services.add(std::make_shared<MediaRunSettings>()); }

}  // namespace

const Subsystem kMediaSubsystem{"media tools", media_command_rows, install_media};

}  // namespace tervane::desktop
