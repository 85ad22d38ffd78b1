/*
 * Writes one frontend error report to two places: the structured logger first, then a readable
 * text block appended to a file in the logs folder. The block builder takes the time as a plain
 * number and touches no file, so only the last step does I/O. Text fields written to the block
 * pass through the truncation, while the logger receives its fields uncut.
 */
#include "diagnostics/frontend_error_log.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "settings/app_identity.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/regular_file.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core::json {
template struct Codec<desktop::FrontendErrorReport>;
}  // namespace tervane::core::json

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// True for UTF-8 bytes of the form 10xxxxxx. In "é" (C3 A9), C3 masks to C0 and starts a
// character, while A9 masks to 80 and continues it.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool is_blank(const std::optional<std::string>& text) { return !text || core::trim_blanks(*text).empty(); }

void append_line(std::string& block, std::string_view label, std::string_view text) {
    block.append(label).append(truncate_report_text(text)).push_back('\n');
}

// Who made the build, as the application information reports it; no address is published, so
// none is bracketed.
std::string developer_line() {
    std::string line = "developer: " + std::string(kDeveloper);
    if (!kPortfolioUrl.empty()) line.append(" (").append(kPortfolioUrl).append(")");
    return line + "\n";
}

// The two stacks are left out here and reach only the file block. A detail or context that is
// present but blank is still logged, whereas the block skips it.
std::vector<core::LogField> event_fields(const FrontendErrorReport& report) {
    std::vector<core::LogField> fields{core::log_field("source", report.source),
                                       core::log_field("message", report.message)};
    if (report.detail) fields.push_back(core::log_field("detail", *report.detail));
    if (report.context) fields.push_back(core::log_field("context", *report.context));
    return fields;
}

// O_APPEND puts the bytes after the existing content, and the mode 0644 matters only when the open
// creates the file.
core::Result<void> append_whole(const fs::path& file, std::string_view bytes) {
    TRY(auto fd, core::open_regular_file(file, O_WRONLY | O_APPEND | O_CREAT, 0644));
    if (!core::write_all(fd.get(), bytes)) return core::fail(core::error_from_errno(errno, file.string()));
    return {};
}

}  // namespace

std::string truncate_report_text(std::string_view text) {
    std::size_t chars = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (is_continuation_byte(text[at])) continue;
        // The cut is made where character 8001 starts, so no multi-byte sequence is split. A text
        // of 8000 "é" (16000 bytes) comes back whole; one more "é" cuts it at byte 16000 and adds
        // the marker.
        if (chars == kReportTextMaxChars) return std::string(text.substr(0, at)) + std::string(kTruncatedMarker);
        ++chars;
    }
    return std::string(text);
}

std::string frontend_error_block(const FrontendErrorReport& report, std::int64_t now_epoch_ms) {
    // A negative time is clamped, so -5 prints as 0.
    std::string block = "=== UI ERROR " + std::to_string(std::max<std::int64_t>(now_epoch_ms, 0)) + " ===\n";
    block.append("app: ").append(kProductName).append(" ").append(program_version()).push_back('\n');
    block.append(developer_line());
    // Source and message get their lines even when blank; the optional fields below do not.
    append_line(block, "source: ", report.source);
    append_line(block, "message: ", report.message);
    // is_blank is false only for a present value.
    // NOLINTBEGIN(bugprone-unchecked-optional-access)
    if (!is_blank(report.context)) append_line(block, "context: ", *report.context);
    if (!is_blank(report.detail)) append_line(block, "detail: ", *report.detail);
    if (!is_blank(report.stack)) append_line(block, "stack:\n", *report.stack);
    if (!is_blank(report.component_stack)) append_line(block, "componentStack:\n", *report.component_stack);
    // NOLINTEND(bugprone-unchecked-optional-access)
    block.push_back('\n');
    return block;
}

core::Result<void> log_frontend_error(const core::AppDirectories& directories, const core::Clock& clock,
                                      const FrontendErrorReport& report) {
    // Logging comes first, so the report is handed to the logger even when the folder or file step
    // below fails.
    core::log_error(kFrontendErrorLogTarget, "frontend error reported", event_fields(report));
    std::error_code failed;
    fs::create_directories(directories.logs, failed);
    if (failed) return core::fail(core::error_from_io(core::io_error_from_std(failed), directories.logs.string()));
    const std::string block = frontend_error_block(report, clock.now_epoch_ms());
    return append_whole(directories.logs / kFrontendErrorLogName, block);
}

}  // namespace tervane::desktop
