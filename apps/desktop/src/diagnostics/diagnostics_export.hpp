#pragma once
// `export_diagnostics_command`: one ZIP in the data folder's `diagnostics` folder with the
// program's identity, the settings and the log files, for looking at a problem elsewhere. It
// holds versions.json, settings.json and logs/… only: never the environment or a secret. With
// advanced.redactPaths on, the path-like settings are hidden and every log passes through the log
// writer's path redaction. Nothing is uploaded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings_record.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kDiagnosticsFolder = "diagnostics";
// The part of each log file that is archived, cut without a marker.
inline constexpr std::size_t kDiagnosticsLogMaxBytes = 4'194'304;
inline constexpr std::string_view kRedactedText = "<redacted>";

struct DiagnosticsExportResult {
    std::string path;
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    bool operator==(const DiagnosticsExportResult&) const = default;
};

// "<redacted>" for a text that is not blank, the empty text otherwise.
std::string redact_setting_text(std::string_view text);

// The copy written into the archive: the three path-like values hidden when redactPaths is on.
Settings diagnostics_settings(Settings settings);

core::Result<DiagnosticsExportResult> export_diagnostics_command(const core::AppDirectories& dirs,
                                                                 const SettingsStore& settings,
                                                                 const core::Clock& clock);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::DiagnosticsExportResult> {
    using T = desktop::DiagnosticsExportResult;
    static constexpr std::string_view name = "DiagnosticsExportResult";
    static constexpr auto list = std::tuple{
        field("path", &T::path),
        field("files", &T::files),
        field("bytes", &T::bytes),
    };
};
extern template struct Codec<desktop::DiagnosticsExportResult>;

}  // namespace tervane::core::json
