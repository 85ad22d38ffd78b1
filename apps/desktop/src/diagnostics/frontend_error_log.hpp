#pragma once
// `log_frontend_error`: an error the page reports (a failed command, a script error, a crash of a
// view) goes to the daily log and, as a readable block, to ui-errors.log in the logs folder, where
// the diagnostics archive finds it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dispatch/strand_key.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kFrontendErrorLogName = "ui-errors.log";
// Reports are appended to the file one after another, in arrival order.
inline constexpr StrandKey kFrontendErrorLogStrand{"frontend error log"};
inline constexpr std::string_view kFrontendErrorLogTarget = "tervane_desktop_lib::commands";
// Characters (not bytes) of one field that reach the file; a longer text is cut and marked.
inline constexpr std::size_t kReportTextMaxChars = 8000;
inline constexpr std::string_view kTruncatedMarker = "\n\u2026[truncated]";

struct FrontendErrorReport {
    std::string source;
    std::string message;
    std::optional<std::string> detail;
    std::optional<std::string> stack;
    std::optional<std::string> component_stack;
    std::optional<std::string> context;

    bool operator==(const FrontendErrorReport&) const = default;
};

// The text cut to its first kReportTextMaxChars characters, with the marker when it was longer.
std::string truncate_report_text(std::string_view text);

// The block one report appends, every line ended by a line feed, the last one empty.
std::string frontend_error_block(const FrontendErrorReport& report, std::int64_t now_epoch_ms);

// The command: synchronous; null, or the I/O error located at the logs folder or the file.
core::Result<void> log_frontend_error(const core::AppDirectories& directories, const core::Clock& clock,
                                      const FrontendErrorReport& report);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::FrontendErrorReport> {
    using T = desktop::FrontendErrorReport;
    static constexpr std::string_view name = "FrontendErrorReport";
    static constexpr auto list = std::tuple{
        field("source", &T::source, required),
        field("message", &T::message, required),
        field("detail", &T::detail),
        field("stack", &T::stack),
        field("componentStack", &T::component_stack),
        field("context", &T::context),
    };
};
extern template struct Codec<desktop::FrontendErrorReport>;

}  // namespace tervane::core::json
